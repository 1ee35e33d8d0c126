// CAddBroadcastAdr: the download page's dialog in which the user types the
// address of a video to download, on the skin window
// "xiazaizhong_tianjia_window1".
//
// "tianjia_start_load" takes the address in "xiazaizhong_tianjia_dizhi",
// trimmed of white space:
//   - empty: a prompt asks for one; its Cancel cancels this dialog too;
//   - a video page of the site, "http://" + the URL table's site host +
//     "/v-" + an 8-4-4-4-12 hexadecimal id + ".html" as the whole address:
//     the frame's AddDownloadByUuid with the id, and the dialog ends with OK;
//   - a direct media address ("http://" ... ending in avi, mp4 or flv): a
//     prompt refuses it; its Cancel cancels this dialog, OK keeps it open
//     for another try;
//   - any other address: the frame's AddDownloadByAddress, and OK.
// The address field has the keyboard when the dialog opens; Enter acts as
// "tianjia_start_load". "xiazaizhong_tianjia_close" and Escape cancel.
//
// Thread safety: UI thread only.
#pragma once

#include "client/ui/dialogs/add_download_frame.h"
#include "client/ui/event_table.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"

#include <optional>
#include <string>

class CAddBroadcastAdr : public platform::ui::dialog {
 public:
  explicit CAddBroadcastAdr(platform::ui::window* parent = nullptr);
  ~CAddBroadcastAdr() override;

  void set_main_frame(qel::add_download_frame* frame) { main_frame = frame; }

  // The address last taken, trimmed.
  const std::wstring& address() const { return address_; }

  // The video id of a video page of the site on host (host[:port], taken
  // literally), or none when the whole address is not such a page.
  static std::optional<std::wstring> video_page_id(const std::wstring& address, const std::wstring& host);

 protected:
  int on_create() override;
  bool on_key_down(unsigned key) override;
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  int on_close_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_start_click(platform::skin::control, std::intptr_t, std::intptr_t);

  void take_address();
  // Runs a prompt with the text; its result.
  int prompt(const std::wstring& text);

  static const qel::event_row<CAddBroadcastAdr> events[];

  qel::add_download_frame* main_frame = nullptr;
  std::wstring address_;
  platform::skin::control address_edit;
};
