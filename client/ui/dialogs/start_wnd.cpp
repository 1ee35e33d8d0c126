/*
 * Puts up a centred start-up window and plays its skin animation.
 */
#include "client/ui/dialogs/start_wnd.h"

#include "client/core/log.h"
#include "client/core/ui_text.h"
#include "client/ui/app_skin.h"
#include "platform/skin/toolkit.h"

namespace {
const std::size_t startup_title = 67;  // "Velmora启动"
}

CStartWnd::~CStartWnd() { destroy(); }

bool CStartWnd::open() {
  if (!create_frame(qel::ui_text[startup_title], true)) return false;
  // The size must be set before centre, which places the window by it.
  move(platform::ui::rect{0, 0, width, height});
  centre();
  show(true);
  return true;
}

int CStartWnd::on_create() {
  if (platform::skin::WindowManager_Attach(qel::app_skin(), handle(), skin_window) != 1) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CStartWnd::OnCreate--->StartPage String启动失败!";
    // Returns 0 on a failed attach too, so creation goes on and open can still show the window.
    return 0;
  }
  if (const platform::skin::control animation = platform::skin::GetPluginByName(handle(), L"gif_startPage"))
    animation.start_animation();
  return 0;
}
