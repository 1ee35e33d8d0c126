#include "client/ui/dialogs/about_dlg.h"

#include "client/core/log.h"
#include "client/ui/app_skin.h"

const qel::event_row<CAboutDlg> CAboutDlg::events[] = {
    {L"about_close", platform::skin::clicked, &CAboutDlg::on_cancel_click},
    {L"about_queding", platform::skin::clicked, &CAboutDlg::on_ok_click},
    {L"about_quxiao", platform::skin::clicked, &CAboutDlg::on_cancel_click},
    {nullptr, 0, nullptr},
};

CAboutDlg::CAboutDlg(platform::ui::window* parent) : dialog(parent) {}

CAboutDlg::~CAboutDlg() { destroy(); }

bool CAboutDlg::Create(int template_id, platform::ui::window* parent) {
  if (template_id != IDD) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
        << "CAboutDlg::Create--->no dialog template " << template_id;
    return false;
  }
  return create_modeless(parent);
}

int CAboutDlg::on_create() {
  // The box stays usable without its skin: the failure is only logged.
  if (!platform::skin::WindowManager_Attach(qel::app_skin(), handle(), L"about_window1")) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CAboutDlg::OnCreate--->about_window1窗口绑定失败";
  }
  return 0;
}

platform::ui::LRESULT CAboutDlg::on_message(platform::ui::message& m) {
  if (m.id == platform::skin::UM_DULIB_EVENT) return qel::dispatch_event(*this, events, m.wparam, m.lparam);
  return 0;
}

int CAboutDlg::on_ok_click(platform::skin::control, std::intptr_t, std::intptr_t) {
  end_dialog(platform::ui::IDOK);
  return 0;
}

int CAboutDlg::on_cancel_click(platform::skin::control, std::intptr_t, std::intptr_t) {
  end_dialog(platform::ui::IDCANCEL);
  return 0;
}
