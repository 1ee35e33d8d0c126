// CMainFrame's settings button: a pop-up menu at the pointer with play or
// pause, the scheduled shutdown, the settings, sign-in or sign-out, and
// leaving (after the user confirms).
#include "client/ui/frame/main_frame.h"

#include "client/controllers/user.h"
#include "client/core/ui_text.h"
#include "client/transfer/player_controler.h"
#include "client/ui/prompt_dialog.h"
#include "platform/desktop/desktop.h"

using platform::skin::control;

namespace {

// These ids tie the two halves together: SettingsMenu gives one to each item, the pop-up returns
// the chosen one, and OnSettingsCommand switches on it. They must stay distinct.
enum settings_command : int {
  play_pause = 151,
  scheduled_shutdown = 152,
  system_settings = 153,
  sign_in_out = 155,
  leave = 156,
};

// Indexes into qel::ui_text, so they must change along with the order of that table.
constexpr std::size_t pause_text = 13;     // "暂停"
constexpr std::size_t play_text = 14;      // "播放"
constexpr std::size_t shutdown_text = 15;  // "定时关机"
constexpr std::size_t settings_text = 16;  // "设置"
constexpr std::size_t sign_out_text = 17;  // "注销"
constexpr std::size_t sign_in_text = 18;   // "登录"
constexpr std::size_t leave_text = 19;     // "退出"
constexpr std::size_t sure_leave_text = 33;  // "确定要退出吗？"

}  // namespace

// Built anew for each click, so the labels follow the state at that moment; without a player the
// first item reads as play.
platform::desktop::menu_model CMainFrame::SettingsMenu() const {
  const bool playing = player_ctrl_ && player_ctrl_->is_playing();
  const bool signed_in = signed_in_;
  platform::desktop::menu_model menu;
  menu.add(play_pause, qel::ui_text[playing ? pause_text : play_text]);
  menu.add(scheduled_shutdown, qel::ui_text[shutdown_text]);
  menu.add(system_settings, qel::ui_text[settings_text]);
  menu.add(sign_in_out, qel::ui_text[signed_in ? sign_out_text : sign_in_text]);
  menu.add(leave, qel::ui_text[leave_text]);
  return menu;
}

int CMainFrame::Onbtn_shezhi_BtnClick(control, std::intptr_t, std::intptr_t) {
  const std::optional<int> chosen = platform::desktop::current().popup_menu(handle(), SettingsMenu(), std::nullopt);
  // An empty result means nothing was chosen, and no command runs.
  if (chosen) OnSettingsCommand(*chosen);
  return 0;
}

void CMainFrame::OnSettingsCommand(int id) {
  switch (id) {
    case play_pause:
      // The item is in the menu even without a player; choosing it then does nothing.
      if (player_ctrl_) player_ctrl_->play_or_pause();
      break;
    case scheduled_shutdown:
      ShowShutoffDialog();
      break;
    case system_settings:
      ShowSettingsDialog();
      break;
    case sign_in_out:
      // Read again here, not taken from the label: a sign-in state that changed while the menu was
      // open decides the action.
      if (signed_in_) {
        OnSignedOut();
      } else {
        ShowLogin();
      }
      break;
    // The braces keep the dialog local to this case; without them the jump to default would cross
    // its initialisation and not compile.
    case leave: {
      CPromptDialog sure(this);
      sure.set_text(qel::ui_text[sure_leave_text]);
      if (sure.do_modal() == platform::ui::IDOK) ExitClient();
      break;
    }
    default:
      break;
  }
}
