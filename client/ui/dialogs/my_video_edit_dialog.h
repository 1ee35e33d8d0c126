// CMyVideoEditDlg: the dialog in which the user changes the title and the
// description of one of his published videos, on the skin window
// "wodeshiping_bianji_window1".
//
// The frame gives it the web-API client and the video's texts, runs it and,
// after OK, reads the texts back and sends them itself: the dialog sends
// nothing. OK needs both texts filled (a blank-only text counts as filled)
// and free of forbidden words (the upload editor's check); otherwise the
// error line says why and the dialog stays open. A transport or reply error
// of the check shows the frame's tray balloon "error" with the code's text
// and keeps the dialog open. "More changes" opens the site's management page
// of the user's videos in the browser and keeps the texts.
//
// Thread safety: UI thread only; the check blocks the dialog while it runs.
#pragma once

#include "client/ui/dialogs/balloon_frame.h"
#include "client/ui/event_table.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/window.h"

#include <string>

namespace qel {
class server;
}

class CMyVideoEditDlg : public platform::ui::dialog {
 public:
  explicit CMyVideoEditDlg(platform::ui::window* parent = nullptr);
  ~CMyVideoEditDlg() override;

  void set_server(qel::server* web) { server = web; }
  void set_frame(qel::balloon_frame* main_frame) { frame = main_frame; }
  // Before the run: the texts the boxes start with.
  void set_texts(const std::wstring& title_text, const std::wstring& description_text);
  // After the run: the texts as last read from the boxes.
  void get_texts(std::wstring& title_text, std::wstring& description_text) const;

  // The site's page where the user manages his videos: "http://" + the URL
  // table's site host + "/my/videos"; "" when the table cannot be read.
  static std::string management_address();

  const platform::ui::rich_edit& title_box() const { return title_edit; }
  const platform::ui::rich_edit& description_box() const { return description_edit; }

 protected:
  int on_create() override;
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  int on_ok_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_cancel_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_more_click(platform::skin::control, std::intptr_t, std::intptr_t);

  void set_error_line(const std::wstring& text);

  static const qel::event_row<CMyVideoEditDlg> events[];

  qel::server* server = nullptr;
  qel::balloon_frame* frame = nullptr;
  std::wstring title;
  std::wstring description;

  platform::skin::control title_label;
  platform::skin::control description_label;
  platform::skin::control ok_button;
  platform::skin::control cancel_button;
  platform::skin::control more_button;
  platform::skin::control title_place;
  platform::skin::control description_place;
  platform::skin::control error_line;
  platform::ui::rich_edit title_edit;
  platform::ui::rich_edit description_edit;
};
