// CAboutDlg: the about box the tray menu opens, drawn by the skin window
// "about_window1". Its close, OK and Cancel buttons end it; made with
// Create it is modeless and ending it hides it, run with do_modal it
// returns IDOK or IDCANCEL.
//
// Thread safety: UI thread only.
#pragma once

#include "client/ui/event_table.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"

class CAboutDlg : public platform::ui::dialog {
 public:
  static constexpr int IDD = 111;  // the dialog's template

  explicit CAboutDlg(platform::ui::window* parent = nullptr);
  ~CAboutDlg() override;

  // Creates the dialog modeless (hidden) from its template for parent;
  // false for another template or when the window cannot be made.
  bool Create(int template_id, platform::ui::window* parent);

 protected:
  int on_create() override;
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  int on_ok_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_cancel_click(platform::skin::control, std::intptr_t, std::intptr_t);

  static const qel::event_row<CAboutDlg> events[];
};
