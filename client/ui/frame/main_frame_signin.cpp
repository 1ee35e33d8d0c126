// CMainFrame's sign-in and add-download dialogs: the frame holds one of
// each, gives them itself (and the sign-in dialog its user) and runs them
// modally (what follows a sign-in is in main_frame_my_videos.cpp).
#include "client/ui/frame/main_frame.h"

using platform::skin::control;

int CMainFrame::ShowLogin() {
  if (login_.handle()) return 0;
  login_.set_main_frame(this);
  login_.set_user(user_.get());
  return login_.show();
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
