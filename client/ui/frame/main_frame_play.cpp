// CMainFrame's playing: a video played online or from its downloaded parts,
// the play bar and the play button's look, and the compact window's drag
// (the player's borderless mode), which moves the window by any press above
// the play bar, over the player's web view too.
#include "client/ui/frame/main_frame.h"

#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/transfer/download_controler.h"
#include "client/transfer/player_controler.h"
#include "client/ui/figures.h"
#include "client/ui/views/frame_messages.h"

#include <stdexcept>

namespace {

using platform::skin::control;

// The bottom of the compact window holds the play bar: presses there never
// drag.
constexpr int play_bar_height = 146;
// Toolkit states of "play_button".
constexpr unsigned paused_state = 8;
constexpr unsigned playing_state = 4096;

constexpr std::size_t no_player_text = 106;  // "无法播放视频：没有可用的播放器"

const char* const play_failure = "CMainFrame::Onjinrituijian_buton_file_BtnClick--->";

void log_line(const std::string& text) { BOOST_LOG(qel::log::instance()) << text; }

}  // namespace

void CMainFrame::playItem(const std::wstring& video_id, const std::wstring& page_address) {
  log_line("CMainFrame::playItem--->播放视频的UUID:" + qel::wide_to_utf8(video_id));
  NotePlayClicked();
  // The first play makes the player's window and movie host. When nothing
  // could show the video, the user is told, and the page, the play bar and
  // the play button stay as they were.
  if (!CreatePlayer()) {
    log_line("CMainFrame::playItem--->no movie host: the video is not played");
    PromptText(qel::ui_text[no_player_text]);
    return;
  }
  ShowPlayerPage(1);
  try {
    if (!player_ctrl_) throw std::runtime_error("no player controller");
    if (page_address.empty()) {
      if (!downloads_) throw std::runtime_error("no download controller");
      player_ctrl_->play_local(downloads_->query_play_item(video_id));
    } else {
      player_ctrl_->clear();
      qel::view::video entry;
      entry.id = video_id;
      player_ctrl_->add(entry);
      player_ctrl_->play(page_address);
    }
    if (!play_bar_shown_) ShowPlayBar(1);
    SetPlayButtonState(0);
    SetPlayTitle(qel::utf8_to_wide(player_ctrl_->title()));
  } catch (const qel::data_error& e) {
    const qel::exception_param* p = qel::error_param(e);
    log_line(play_failure + (p ? p->message : std::string("data error")));
    if (p) PromptText(qel::utf8_to_wide(p->message));
  } catch (const qel::io_error& e) {
    const qel::exception_param* p = qel::error_param(e);
    log_line(play_failure + (p ? p->message : std::string("io error")));
  } catch (const std::exception& e) {
    log_line(std::string(play_failure) + "std::exception:" + e.what());
  }
  ShowPlayerWindow();
}

// The figures of playing: the memory the client holds before anything was
// played, and the time from a play's click to the page's first "run".
void CMainFrame::NotePlayClicked() {
  if (++plays_ == 1) {
    const std::string figure = "peak memory before the first play " + std::to_string(qel::figures::peak_memory_kib()) + " KiB";
    log_line("CMainFrame::playItem--->" + figure);
    qel::figures::report(figure);
  }
  timed_play_ = plays_;
  timed_play_clicked_ms_ = qel::figures::elapsed_ms();
}

void CMainFrame::NotePlaying() {
  if (timed_play_ == 0) return;
  const std::string figure = "play " + std::to_string(timed_play_) + " playing after " +
                             std::to_string(qel::figures::elapsed_ms() - timed_play_clicked_ms_) + " ms from its click";
  timed_play_ = 0;
  log_line("CMainFrame::OnFSCommand--->" + figure);
  qel::figures::report(figure);
}

int CMainFrame::SetPlayButtonState(int paused) {
  const control button = platform::skin::GetPluginByName(handle(), L"play_button");
  if (!button) return 1;
  button.set_state(paused ? paused_state : playing_state);
  button.reset();
  post(qel::UM_REDRAW_CONTROL, 0, static_cast<platform::ui::LPARAM>(button.word()));
  return 1;
}

int CMainFrame::ShowPlayBar(int show) {
  auto find = [this](const wchar_t* name) { return platform::skin::GetPluginByName(handle(), name); };
  const control layout = find(L"play_layout"), button = find(L"play_button"), voice = find(L"voice_button"),
                slider = find(L"voice_slider");
  ShowOrHide(show, layout);
  if (button && voice && slider) {
    ShowOrHide(show, button);
    ShowOrHide(show, voice);
    platform::skin::Plugin_SetVisible(slider, show);
    slider.set_enabled(show != 0);
    slider.set_scroll_pos(0);
    platform::skin::Plugin_Redraw(slider, 1);
  }
  play_bar_shown_ = show != 0;
  return 1;
}

int CMainFrame::ShowOrHide(int show, control c) {
  if (!c) return 0;
  const int visible = platform::skin::Plugin_IsVisible(c);
  if (show) {
    if (visible) return visible;
    platform::skin::Plugin_SetVisible(c, 1);
  } else {
    if (!visible) return 0;
    platform::skin::Plugin_SetVisible(c, 0);
  }
  c.reset();
  platform::skin::Plugin_Redraw(c, 1);
  return 1;
}

bool CMainFrame::PreTranslateMessage(const platform::ui::pointer_event& e) {
  using platform::ui::pointer_action;
  switch (e.action) {
    case pointer_action::left_down:
      compact_moved_ = false;
      // Full screen from the compact window does not move.
      compact_pressed_ = !full_screen() && window_rect().bottom - e.screen.y > play_bar_height;
      compact_from_ = e.screen;
      return false;
    case pointer_action::move: {
      if (!compact_pressed_ || e.screen == compact_from_) return false;
      const platform::ui::rect r = window_rect();
      const int dx = e.screen.x - compact_from_.x, dy = e.screen.y - compact_from_.y;
      move(platform::ui::rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
      compact_from_ = e.screen;
      compact_moved_ = true;
      return false;
    }
    case pointer_action::left_up: {
      // A drag's release reaches no control; a click's does.
      const bool consume = compact_pressed_ && compact_moved_;
      compact_pressed_ = false;
      compact_moved_ = false;
      return consume;
    }
    case pointer_action::right_up:
    case pointer_action::left_double:
      return false;
  }
  return false;
}
