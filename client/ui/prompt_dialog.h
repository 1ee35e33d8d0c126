// CPromptDialog: the client's one notice and confirmation box. The caller
// constructs it, sets the text, runs it modally and takes 1 (OK) as yes;
// Cancel, the close button and the Escape key give 2, a dialog that could
// not be shown gives -1. The text shows read-only in a scrolling rich-edit
// box placed over the skin control "promptdialog_static_text" of the skin
// window "promptdialog_window3". One instance is run once.
//
// Thread safety: UI thread only. While it runs, messages posted to other
// windows are still handled.
#pragma once

#include "client/ui/event_table.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/window.h"

#include <string>

class CPromptDialog : public platform::ui::dialog {
 public:
  explicit CPromptDialog(platform::ui::window* parent = nullptr);
  ~CPromptDialog() override;

  // Stores the text; it is put into the box when the dialog is created, so
  // call it before the modal run. Returns 1.
  int set_text(const std::wstring& message);

  const platform::ui::rich_edit& box() const { return text_box; }

 protected:
  int on_create() override;
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  int on_close_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_ok_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_cancel_click(platform::skin::control, std::intptr_t, std::intptr_t);

  static const qel::event_row<CPromptDialog> events[];

  std::wstring text;
  platform::skin::control text_place;
  platform::ui::rich_edit text_box;
};
