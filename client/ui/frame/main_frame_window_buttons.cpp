// CMainFrame's window buttons (minimise, maximise and restore), its keys
// (Enter in the search field, Escape leaves full screen or the maximised
// window), the skin following the frame's size, and what the player movie
// tells the frame: full screen, the compact player window, on top, volume,
// play and pause, the next video.
#include "client/ui/frame/main_frame.h"

#include "client/core/log.h"
#include "client/transfer/player_controler.h"
#include "client/ui/volume_bar.h"
#include "client/ui/views/frame_messages.h"

#include <algorithm>
#include <cstdlib>

using platform::skin::control;

int CMainFrame::Onsys_min_BtnClick(control, std::intptr_t, std::intptr_t) {
  minimise();
  return 0;
}

// The toolkit reports a check toggle without arguments: the button's own
// check is the state asked for (the way back to normal clears it first).
// A window manager may refuse the maximised state or give it later, so the
// button then shows the state the window has (on_state follows the rest).
int CMainFrame::Onsys_max_Check(control button, std::intptr_t, std::intptr_t) {
  if (button && button.check() == 1) {
    maximise();
  } else {
    restore();
  }
  ShowMaximisedState();
  return 0;
}

// The compact window keeps its size: a maximise that a window manager
// carries out all the same is undone.
void CMainFrame::on_state(platform::ui::window_state state) {
  if (state == platform::ui::window_state::maximised && border_hidden_ && !full_screen_) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::debug) << "CMainFrame::on_state--->the compact window stays as it is";
    restore();
  }
  ShowMaximisedState();
}

// Checked with the tip "还原" while the window is maximised; else unchecked
// with "最大化".
void CMainFrame::ShowMaximisedState() {
  if (!ctl.sys_max) return;
  const bool maximised = state() == platform::ui::window_state::maximised;
  ctl.sys_max.set_check(maximised ? 1 : 0);
  ctl.sys_max.set_tip(maximised ? L"还原" : L"最大化");
  platform::skin::Plugin_Redraw(ctl.sys_max, 1);
}

// Leaves the maximised state through "sys_max", as its click does.
void CMainFrame::LeaveMaximised() {
  if (!ctl.sys_max || ctl.sys_max.check() != 1) return;
  ctl.sys_max.set_check(0);
  Onsys_max_Check(ctl.sys_max, 0, 0);
  ctl.sys_max.set_state(8);
}

bool CMainFrame::on_key_down(unsigned key) {
  if (key == 13) {
    const control focused = platform::skin::GetFocusPlugin(handle());
    if (focused && focused.name() == L"edit_search") {
      platform::skin::SetFocusPlugin(handle(), ctl.button_search);
      Onbutton_search_BtnClick(ctl.button_search, 0, 0);
    }
  } else if (key == 27 && full_screen_) {
    LeaveFullScreen();
  } else if (key == 27 && ctl.sys_max) {
    ctl.sys_max.set_check(0);
    Onsys_max_Check(ctl.sys_max, 0, 0);
    ctl.sys_max.set_state(8);
  }
  return view_frame::on_key_down(key);
}

namespace {

constexpr const char* play_next_request =
    "<invoke name=\"video_playNext\" returntype=\"xml\"><arguments></arguments></invoke>";

constexpr int normal_width = 801;
constexpr int normal_height = 539;
constexpr int compact_width = 360;
constexpr int compact_height = 202;

platform::ui::rect moved_to(const platform::ui::rect& r, int left, int top) {
  return platform::ui::rect{left, top, left + r.width(), top + r.height()};
}

}  // namespace

void CMainFrame::OnFSCommand(const std::string& command, const std::string& argument) {
  // The player's state changes in the log (its clock's ticks left out).
  if (command != "play_time_change") {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::debug) << "CMainFrame::OnFSCommand--->" << command << " " << argument;
  }
  if (command == "shutdownByTime") {
    ShowSettingsForPlayer();
  } else if (command == "quitComple" || command == "quitcomplete") {
    CloseFrame();
  } else if (command == "FullSrceen") {
    SetPlayerFullScreen(true);
  } else if (command == "NormalScreen") {
    SetPlayerFullScreen(false);
  } else if (command == "hideBorader") {
    border_hidden_ = true;
    ShowCompactWindow();
  } else if (command == "showBorader") {
    border_hidden_ = false;
    ShowNormalWindow();
  } else if (command == "onTopest") {
    if (!full_screen_) set_topmost(true);
  } else if (command == "unTopest") {
    set_topmost(false);
  } else if (command == "volumeChange") {
    const double level = std::strtod(argument.c_str(), nullptr);
    const int position = level > 0 ? static_cast<int>(std::min(level * 100, 100.0)) : 0;
    if (position > 0) {
      if (player_ctrl_) player_ctrl_->set_muted(false);
      if (volume_) volume_->set_position(position);
    } else {
      // 0 always mutes: a second 0 (or a bar already at 0) must not bring
      // the sound back, as a toggle would.
      if (player_ctrl_) player_ctrl_->set_muted(true);
      if (volume_ && !volume_->muted()) volume_->toggle_mute();
    }
  } else if (command == "pause") {
    SetPlayButtonState(1);
    if (player_ctrl_) player_ctrl_->set_playing(false);
  } else if (command == "run") {
    NotePlaying();
    SetPlayButtonState(0);
    if (player_ctrl_) player_ctrl_->set_playing(true);
    if (volume_ && volume_->play_next_pending()) volume_->set_play_next_pending(false);
  }
  // "videoPlayPro", "stop", "play_time_change" and anything else: nothing.
}

void CMainFrame::OnFlashCall(const std::string& request) {
  if (request != play_next_request) return;
  if (volume_) volume_->set_play_next_pending(true);
  SetPlayButtonState(1);
}

// The skin window takes the frame's size (maximised, restored, full screen)
// and the toolkit lays it out for it; the compact window keeps its own size.
// Not before the start page gave the frame the skin's size.
void CMainFrame::FitSkinToFrame(int width, int height) {
  const control skin = ctl.MainFrame_Window;
  // Sizes given to the skin ahead of the frame wait for the frame's move.
  if (!skin || !skin_follows_frame_ || skin_ahead_ || width <= 0 || height <= 0) return;
  if (border_hidden_ && !full_screen_) return;
  if (skin.width() == width && skin.height() == height) return;
  skin.set_size(width, height);
  platform::skin::Plugin_Redraw(skin, 1);
}

// Full screen: the frame covers the screen, the page area and the player on
// it cover the skin window (which follows the frame), so the whole video and
// the page's play bar are in sight. Back: the page and the player at their
// skin places (or filling the compact window), and the frame where it was,
// once the skin has its size again (the frame cannot be smaller).
void CMainFrame::SetPlayerFullScreen(bool on) {
  if (on == full_screen_) return;
  full_screen_ = on;
  const control skin = ctl.MainFrame_Window;
  if (on) {
    set_fixed_size(false);  // the compact window's size, too, gives way
    full_screen_from_ = window_rect();
    ShowPlayerPage(1);
    // The skin takes the screen's size with the frame's size event.
    if (skin) FillWithPage(skin.width(), skin.height());
    set_full_screen(true);
    return;
  }
  if (skin) {
    if (border_hidden_) {
      skin.set_size(compact_width, compact_height);
    } else {
      PlacePageAsSkin();
      skin.set_size(full_screen_from_.width(), full_screen_from_.height());
    }
    platform::skin::Plugin_Redraw(skin, 1);
  }
  skin_ahead_ = true;
  post_call([](qel::view_frame& frame) {
    auto& self = static_cast<CMainFrame&>(frame);
    self.skin_ahead_ = false;
    self.set_full_screen(false);
    if (self.border_hidden_) self.set_fixed_size(true);
  });
}

// Escape or the compact window leaves full screen: the page is told, so its
// next "full" asks for full screen again.
void CMainFrame::LeaveFullScreen() {
  if (!full_screen_) return;
  player_.normal_screen();
  SetPlayerFullScreen(false);
}

// The caption and the status line are hidden meanwhile: siblings of the page
// area, they would lie over it; so is the way back under the player.
void CMainFrame::FillWithPage(int width, int height) {
  const platform::ui::rect all{0, 0, width, height};
  if (ctl.main_tabpage_layout) ctl.main_tabpage_layout.set_rect(all);
  if (ctl.player_obj) ctl.player_obj.set_rect(all);
  ShowSkinAroundPage(false);
}

void CMainFrame::PlacePageAsSkin() {
  if (ctl.main_tabpage_layout) ctl.main_tabpage_layout.restore_skin_place();
  if (ctl.player_obj) ctl.player_obj.restore_skin_place();
  ShowSkinAroundPage(true);
}

void CMainFrame::ShowSkinAroundPage(bool show) {
  for (const wchar_t* name : {L"main_caption", L"main_status", L"button_bofangqi_fanhui"}) {
    if (const control c = platform::skin::GetPluginByName(handle(), name)) platform::skin::Plugin_SetVisible(c, show ? 1 : 0);
  }
}

void CMainFrame::ShowCompactWindow() {
  if (search_box_) search_box_->show(false);
  const control skin = ctl.MainFrame_Window;
  const control page = ctl.main_tabpage_layout;
  if (!skin || !page) return;
  // A window manager keeps a maximised window at the screen's size: the
  // compact window comes from the normal one.
  LeaveFullScreen();
  LeaveMaximised();
  const bool was_compact = skin.height() == compact_height;
  const platform::ui::rect frame = window_rect();
  const platform::ui::rect page_at = page.get_rect();
  skin.set_size(compact_width, compact_height);
  // The page layout (and the player on it) fills the compact window.
  FillWithPage(compact_width, compact_height);
  platform::skin::Plugin_Redraw(skin, 1);
  if (!was_compact) {
    const platform::ui::rect on_screen = moved_to(page_at, frame.left + page_at.left, frame.top + page_at.top);
    MoveAfterSkin(platform::ui::rect{on_screen.left, on_screen.top, on_screen.left + compact_width,
                                     on_screen.top + compact_height});
  }
  // The window manager may neither resize nor maximise the compact window
  // (its skin stays 360 x 202 whatever the frame's size).
  post_call([](qel::view_frame& frame) {
    auto& self = static_cast<CMainFrame&>(frame);
    if (self.border_hidden_ && !self.full_screen_) self.set_fixed_size(true);
  });
}

// The skin's windows take their new sizes on the UI thread's next turn, and
// a frame cannot be made smaller than the skin window it holds: the frame
// moves after them.
void CMainFrame::MoveAfterSkin(const platform::ui::rect& where) {
  skin_ahead_ = true;
  post_call([where](qel::view_frame& frame) {
    auto& self = static_cast<CMainFrame&>(frame);
    self.skin_ahead_ = false;
    self.move(where);
  });
}

void CMainFrame::ShowNormalWindow() {
  set_fixed_size(false);
  if (search_box_) search_box_->show(true);
  const control skin = ctl.MainFrame_Window;
  const control page = ctl.main_tabpage_layout;
  if (!skin || !page) return;
  LeaveFullScreen();
  LeaveMaximised();
  skin.set_size(normal_width, normal_height);
  PlacePageAsSkin();
  platform::skin::Plugin_Redraw(skin, 1);
  // The page stays where it was on the screen.
  const platform::ui::rect frame = window_rect();
  const int top = std::max(0, frame.top - page.get_rect().top);
  MoveAfterSkin(platform::ui::rect{frame.left, top, frame.left + normal_width, top + normal_height});
}
