// CMainFrame's sign-in and add-download dialogs: the frame holds one of
// each, gives them itself (and the sign-in dialog its user) and runs them
// modally (what follows a sign-in is in main_frame_my_videos.cpp).
#include "client/ui/frame/main_frame.h"
#include "client/core/log.h"
#include "client/core/text.h"

#include <string>
#include <vector>

using platform::skin::control;

int CMainFrame::ShowLogin() {
  if (login_.handle()) return 0;
  login_.set_main_frame(this);
  login_.set_user(user_.get());
  const int result = login_.show();
  std::vector<std::wstring> links;
  links.swap(links_awaiting_sign_in_);
  for (const std::wstring& id : links) {
    if (signed_in_ && !leaving_) {
      AddDownloadByUuid(id);
    } else {
      BOOST_LOG(qel::log::instance()) << "CMainFrame::ShowLogin--->not signed in: the link of the video "
                                      << qel::wide_to_utf8(id) << " that waited is dropped";
    }
  }
  return result;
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
