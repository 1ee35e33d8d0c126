#include "client/ui/dialogs/login_dialog.h"

#include "client/controllers/user.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/ui/app_skin.h"
#include "client/webapi/url_parser.h"
#include "platform/desktop/desktop.h"

#include <boost/exception/diagnostic_information.hpp>

#include <exception>

namespace {

using platform::skin::control;

constexpr std::size_t unreachable_text = 10;  // "登录失败，请重试"
constexpr std::size_t refused_text = 26;      // "登录失败，请检查用户名和密码"

void log_line(qel::log::severity_level level, const std::string& text) {
  BOOST_LOG_SEV(qel::log::instance(), level) << text;
}

}  // namespace

const qel::event_row<CLogin> CLogin::events[] = {
    {L"button_denglu", platform::skin::clicked, &CLogin::on_sign_in_click},
    {L"button_zhuce", platform::skin::clicked, &CLogin::on_register_click},
    {L"bottom_wangjimima", platform::skin::clicked, &CLogin::on_forgotten_click},
    {L"login_button_quxiao", platform::skin::clicked, &CLogin::on_cancel_click},
    {L"login_checkbox", platform::skin::check_toggled, &CLogin::on_remember_toggled},
    {nullptr, 0, nullptr},
};

CLogin::CLogin(platform::ui::window* parent) : dialog(parent) {}

CLogin::~CLogin() { destroy(); }

int CLogin::show() {
  if (handle()) return 0;
  const int result = do_modal();
  if (result == platform::ui::IDOK && main_frame) main_frame->OnSignedIn();
  return result;
}

int CLogin::on_create() {
  using platform::skin::GetPluginByName;
  if (!platform::skin::WindowManager_Attach(qel::app_skin(), handle(), L"login_window3")) {
    log_line(qel::log::error, "CLogin::OnCreate--->login_window3窗口绑定失败");
  }
  sign_in_button = GetPluginByName(handle(), L"button_denglu");
  forgotten_button = GetPluginByName(handle(), L"bottom_wangjimima");
  register_button = GetPluginByName(handle(), L"button_zhuce");
  name_edit = GetPluginByName(handle(), L"edit_name");
  password_edit = GetPluginByName(handle(), L"edit_password");
  message_line = GetPluginByName(handle(), L"static_loginfo");
  remember_box = GetPluginByName(handle(), L"login_checkbox");
  cancel_button = GetPluginByName(handle(), L"login_button_quxiao");
  platform::skin::SetFocusPlugin(handle(), name_edit);

  // Each opening starts from the box as it is shown: a tick given and then
  // cancelled last time must not be signed in with now.
  remember_ = false;
  if (user && user->auto_login) {
    name_edit.set_text(user->username);
    remember_box.set_check(1);
    remember_ = true;
    platform::skin::Plugin_Redraw(remember_box, 1);
  }
  return 0;
}

bool CLogin::on_key_down(unsigned key) {
  switch (key) {
    case platform::ui::VK_TAB:
      focus_next();
      return true;  // the ring, not the native order
    case platform::ui::VK_RETURN:
      platform::skin::SetFocusPlugin(handle(), sign_in_button);
      sign_in();
      return true;
    default:
      return dialog::on_key_down(key);  // Escape ends the dialog with Cancel
  }
}

void CLogin::focus_next() {
  const control ring[] = {name_edit, password_edit, sign_in_button, cancel_button};
  const control focused = platform::skin::GetFocusPlugin(handle());
  std::size_t next = 0;
  for (std::size_t i = 0; i < std::size(ring); ++i) {
    if (focused && ring[i] == focused) next = (i + 1) % std::size(ring);
  }
  platform::skin::SetFocusPlugin(handle(), ring[next]);
}

platform::ui::LRESULT CLogin::on_message(platform::ui::message& m) {
  if (m.id == platform::skin::UM_DULIB_EVENT) return qel::dispatch_event(*this, events, m.wparam, m.lparam);
  return 0;
}

int CLogin::on_sign_in_click(control, std::intptr_t, std::intptr_t) {
  sign_in();
  return 0;
}

int CLogin::on_register_click(control, std::intptr_t, std::intptr_t) {
  open_account_page("/reg.jsp");
  return 0;
}

int CLogin::on_forgotten_click(control, std::intptr_t, std::intptr_t) {
  open_account_page("/forgetpasswd/find_password.jsp");
  return 0;
}

int CLogin::on_cancel_click(control, std::intptr_t, std::intptr_t) {
  if (main_frame) {
    const control login_button = platform::skin::GetPluginByName(main_frame->frame_handle(), L"btn_login");
    if (login_button) {
      login_button.set_style(L"hand_cur");
      platform::skin::Plugin_Redraw(login_button, 1);
    }
  }
  end_dialog(platform::ui::IDCANCEL);
  return 0;
}

// The box's own check: the toolkit's check event carries no argument.
int CLogin::on_remember_toggled(control source, std::intptr_t, std::intptr_t) {
  remember_ = source.check() != 0;
  return 0;
}

void CLogin::sign_in() {
  if (!user) {
    log_line(qel::log::error, "CLogin::SignIn--->没有用户对象");
    return;
  }
  user->username = name_edit.text();
  user->password = password_edit.text();
  if (user->username.empty() && user->password.empty()) {
    show_message(qel::ui_text[7]);
    return;
  }
  if (user->username.empty()) {
    show_message(qel::ui_text[8]);
    return;
  }
  if (user->password.empty()) {
    show_message(qel::ui_text[9]);
    return;
  }

  user->auto_login = remember_;
  bool accepted = false;
  // The site's answer without a token is its refusal of the name or the
  // password; a sign-in that throws never had the site's answer (refused,
  // timed out, TLS refused) and may simply be tried again.
  std::size_t failure = refused_text;
  try {
    accepted = user->login();
  } catch (const std::exception& e) {
    log_line(qel::log::error, "CLogin::SignIn--->" + boost::diagnostic_information(e));
    failure = unreachable_text;
  }
  signed_in_ = accepted;
  if (accepted) {
    end_dialog(platform::ui::IDOK);
  } else {
    show_message(qel::ui_text[failure]);
  }
}

void CLogin::show_message(const std::wstring& text) {
  if (!message_line) return;
  message_line.set_text(text);
  message_line.reset();
  platform::skin::Plugin_Redraw(message_line, 1);
}

void CLogin::open_account_page(const char* path) {
  std::string address;
  try {
    address = "https://" + qel::wide_to_utf8(qel::CUrlParser::instance()->account_host()) + path;
  } catch (const std::exception& e) {
    log_line(qel::log::error, "CLogin::OpenPage--->" + boost::diagnostic_information(e));
    return;
  }
  if (!platform::desktop::current().open_address(address)) {
    log_line(qel::log::warning, "CLogin::OpenPage--->打不开 " + address);
  }
}
