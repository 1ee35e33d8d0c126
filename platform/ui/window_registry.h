// The live windows of the process by handle. Handles are never reused.
//
// Thread safety: every function may be called from any thread; find() gives
// a pointer that only the UI thread may use (windows die on that thread).
#pragma once

#include "platform/ui/types.h"

namespace platform::ui {

class window;

namespace window_registry {

HWND add(window* w);
void remove(HWND handle);
window* find(HWND handle);

}  // namespace window_registry
}  // namespace platform::ui
