// The skin the application object loaded at start-up, which every window
// attaches to. The application object sets it once after loading the skin
// and clears it when it releases the skin; windows read it in their creation.
//
// Thread safety: any thread.
#pragma once

#include "platform/skin/toolkit.h"

namespace qel {

platform::skin::skin_handle app_skin();
void set_app_skin(platform::skin::skin_handle skin);

}  // namespace qel
