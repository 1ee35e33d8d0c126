// What a window class derives from, beside platform::ui::window, to make
// its own wx native as a child window (a web view, a list, any wx control):
// window::create_child then asks it for the native instead of making a
// plain panel. A toolkit placeholder hosts the window by its handle
// (control::host_window), like any other child.
//
// The back end owns the native once made: it destroys it with the window,
// and forgets it when wx destroys it first (with its placeholder).
//
// Thread safety: UI thread.
#pragma once

class wxWindow;

namespace platform::ui {

class wx_native_source {
 public:
  virtual ~wx_native_source() = default;
  // The native, made as a child of parent with id as its window id; null
  // when it cannot be made (the creation then fails).
  virtual wxWindow* make_native(wxWindow* parent, int id) = 0;
};

}  // namespace platform::ui
