// The one entry of the web view module (target qel_web_view_wx), which
// web_view_loader.h looks up by this name: a new web view of the module's
// back end, owned by the caller.
//
// Thread safety: UI thread only.
#pragma once

namespace platform::web {
class web_view;
}

extern "C" platform::web::web_view* web_view_module_make();
