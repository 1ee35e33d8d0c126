// CMainFrame's sign-in and add-download dialogs: the frame holds one of
// each, gives them itself (and the sign-in dialog its user) and runs them
// modally; after a sign-in the user reaches the controllers and the player.
#include "client/ui/frame/main_frame.h"

#include "client/controllers/user.h"
#include "client/core/log.h"
#include "client/core/ui_text.h"
#include "client/transfer/download_controler.h"

namespace {

using platform::skin::control;

constexpr std::size_t sign_in_failed_text = 26;  // "登录失败，请检查用户名和密码"

}  // namespace

int CMainFrame::ShowLogin() {
  if (login_.handle()) return 0;
  login_.set_main_frame(this);
  login_.set_user(user_.get());
  return login_.show();
}

void CMainFrame::OnSignedIn() {
  if (!user_ || user_->access_token.empty()) {
    signed_in_ = false;
    PromptText(qel::ui_text[sign_in_failed_text]);
    return;
  }
  signed_in_ = true;
  BOOST_LOG(qel::log::instance()) << "CMainFrame::OnSignedIn--->signed in";
  // The my-videos controller reads the frame's user from its creation on.
  if (downloads_) downloads_->set_user(user_.get());
  player_.set_user(user_->username);
}

int CMainFrame::ShowAddDownload() {
  if (add_download_.handle()) return 0;
  add_download_.set_main_frame(this);
  return add_download_.do_modal();
}

int CMainFrame::Onbtn_login_BtnClick(control, std::intptr_t, std::intptr_t) {
  if (signed_in_) {
    platform::skin::Plugin_Redraw(ctl.MainFrame_Window, 1);
    return 0;
  }
  ShowLogin();
  return 0;
}

int CMainFrame::Onxiazaizhong_tianjia_BtnClick(control, std::intptr_t, std::intptr_t) {
  ShowAddDownload();
  return 0;
}

int CMainFrame::Onyixiazai_tianjia_BtnClick(control, std::intptr_t, std::intptr_t) {
  ShowAddDownload();
  return 0;
}
