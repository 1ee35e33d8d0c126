/*
 * Exports an unmangled factory, so the loader can find it by name.
 */
#include "platform/web/web_view_module.h"

#include "platform/web/wx/wx_web_view.h"

extern "C" platform::web::web_view* web_view_module_make() { return new platform::web::wx_web_view(); }
