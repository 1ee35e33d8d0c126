/*
 * Shows a message in a read-only rich edit box placed inside a skin window, and ends with IDOK or
 * IDCANCEL according to the button clicked. The message has to be set before the dialog is
 * created, because on_create copies it into the box once. Skin events arrive in on_message and go
 * through the events table to the click handlers.
 */
#include "client/ui/prompt_dialog.h"

#include "client/core/log.h"
#include "client/ui/app_skin.h"
#include "platform/ui/application.h"

namespace {

using platform::skin::control;
using platform::ui::rich_edit;

constexpr int text_box_id = 153;

}  // namespace

const qel::event_row<CPromptDialog> CPromptDialog::events[] = {
    {L"promptdialog_close", platform::skin::clicked, &CPromptDialog::on_close_click},
    {L"promptdialog_button_queding", platform::skin::clicked, &CPromptDialog::on_ok_click},
    {L"promptdialog_button_quxiao", platform::skin::clicked, &CPromptDialog::on_cancel_click},
    {nullptr, 0, nullptr},
};

CPromptDialog::CPromptDialog(platform::ui::window* parent) : dialog(parent) {}

CPromptDialog::~CPromptDialog() { destroy(); }

// Only stores the message: a call after on_create does not change the box on screen. The result is
// 1 for every message, empty ones included.
int CPromptDialog::set_text(const std::wstring& message) {
  text = message;
  return 1;
}

int CPromptDialog::on_create() {
  if (!platform::skin::WindowManager_Attach(qel::app_skin(), handle(), L"promptdialog_window3")) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
        << "CPromptDialog::OnCreate--->promptdialog_window3窗口绑定失败";
    // The dialog's own text, English whatever the language.
    platform::ui::message_box(handle(), L"Fail to bind setting window ");
    return -1;
  }
  set_topmost();

  text_place = platform::skin::GetPluginByName(handle(), L"promptdialog_static_text");
  // create stands first in the condition, so the box is made even when the skin has no place for
  // it; then only the hosting and the filling with text are skipped.
  if (text_box.create(*this, text_box_id,
                      rich_edit::multi_line | rich_edit::read_only | rich_edit::vertical_scroll |
                          rich_edit::auto_vscroll) &&
      text_place) {
    text_place.host_window(text_box.handle());
  }
  text_box.set_background_colour(platform::ui::rgb(0xF6, 0xFC, 0xEF));
  rich_edit::char_format format;
  // A twip is a twentieth of a point, so 200 gives 10-point text.
  format.height_twips = 200;
  format.face = L"新宋体";
  text_box.set_default_format(format);
  if (text_place) {
    // The range 0 to -1 selects the whole content, so the message replaces whatever the box holds
    // instead of being added to it.
    text_box.select(0, -1);
    text_box.replace_selection(text);
  }
  return 0;
}

platform::ui::LRESULT CPromptDialog::on_message(platform::ui::message& m) {
  if (m.id == platform::skin::UM_DULIB_EVENT) return qel::dispatch_event(*this, events, m.wparam, m.lparam);
  return 0;
}

int CPromptDialog::on_close_click(control, std::intptr_t, std::intptr_t) {
  end_dialog(platform::ui::IDCANCEL);
  return 0;
}

int CPromptDialog::on_ok_click(control, std::intptr_t, std::intptr_t) {
  end_dialog(platform::ui::IDOK);
  return 0;
}

// Gives the same result as the close button, so the caller cannot tell the two apart.
int CPromptDialog::on_cancel_click(control, std::intptr_t, std::intptr_t) {
  end_dialog(platform::ui::IDCANCEL);
  return 0;
}
