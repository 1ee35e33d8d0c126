/*
 * Opens the top-level window, ties it to its skin window and routes skin events through a table of
 * handlers. A click on the skin's close button and a close of the window itself both end in
 * on_close, which destroys the window and then asks the application to quit with code 0.
 */
#include "client/ui/main_frame.h"

#include "client/core/log.h"
#include "client/ui/app_skin.h"
#include "client/core/ui_text.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/application.h"

const qel::event_row<CMainFrame> CMainFrame::events[] = {
    {L"sys_close", platform::skin::clicked, &CMainFrame::on_close_click},
    {nullptr, 0, nullptr}};

// Destroys the window while this object is still whole; in the base destructor, virtual calls
// would no longer reach the overrides here.
CMainFrame::~CMainFrame() { destroy(); }

bool CMainFrame::create() { return create_frame(qel::ui_text[4]); }

int CMainFrame::on_create() {
  if (platform::skin::WindowManager_Attach(qel::app_skin(), handle(), skin_window) != 1) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
        << "CMainFrame::on_create()--->the skin window MainFrame_Window cannot be attached";
    return -1;
  }
  BOOST_LOG_SEV(qel::log::instance(), qel::log::info) << "CMainFrame::on_create()--->main window created";
  return 0;
}

void CMainFrame::on_close() {
  BOOST_LOG_SEV(qel::log::instance(), qel::log::info) << "CMainFrame::on_close()--->leaving";
  destroy();
  if (auto* app = platform::ui::application::instance()) app->quit(0);
}

platform::ui::LRESULT CMainFrame::on_message(platform::ui::message& m) {
  if (m.id == platform::skin::UM_DULIB_EVENT) return qel::dispatch_event(*this, events, m.wparam, m.lparam);
  return 0;
}

int CMainFrame::on_close_click(platform::skin::control, std::intptr_t, std::intptr_t) {
  on_close();
  return 0;
}
