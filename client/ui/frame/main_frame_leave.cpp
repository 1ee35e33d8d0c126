// CMainFrame's closing and leaving: the close box hides the window (the
// `pallet` setting) or leaves; leaving removes the icon, gives the screen
// saver back, releases the web-API client, ends the helper programs the
// client started and lets the player say goodbye before the frame closes.
// Also the power-off once all transfers are done under that shutdown mode.
#include "client/ui/frame/main_frame.h"

#include "client/controllers/common_controler.h"
#include "client/controllers/shutdown_windows.h"
#include "client/core/log.h"
#include "client/transfer/player_controler.h"
#include "client/webapi/server.h"
#include "platform/ui/application.h"

namespace {

// The player's goodbye ("quitcomplete") is waited for this long at most:
// without it the frame would stay open with no icon and no way back.
constexpr std::uintptr_t quit_timer = 0x5143;
constexpr unsigned quit_wait_ms = 5000;

void log_info(const std::string& text) { BOOST_LOG_SEV(qel::log::instance(), qel::log::info) << text; }

}  // namespace

void CMainFrame::OnClose() {
  if (leaving_) {
    CloseFrame();
    return;
  }
  if (!common_ || !common_->pallet()) {
    ExitClient();
    return;
  }
  if (player_ctrl_ && player_ctrl_->is_playing()) player_.play_or_pause();
  // The icon brings the window back; without one the task bar does.
  if (tray_shown_)
    show(false);
  else
    minimise();
}

int CMainFrame::Onsys_close_BtnClick(control, std::intptr_t, std::intptr_t) {
  OnClose();
  return 0;
}

void CMainFrame::ExitClient() {
  if (leaving_) {
    CloseFrame();
    return;
  }
  log_info("CMainFrame::ExitClient--->leaving");
  leaving_ = true;
  RemoveTrayIcon();
  if (screen_saver_was_active_) screen_saver_.restore();
  server_.reset();
  // Only the client's own children (the joining tool) end; nothing else is
  // looked for by name.
  if (parts_.end_children) parts_.end_children();
  if (player_.has_user() && player_.is_started()) {
    player_.close_pc_client();
    set_timer(quit_timer, quit_wait_ms);
    return;
  }
  CloseFrame();
}

void CMainFrame::CloseFrame() {
  if (!handle()) return;
  log_info("CMainFrame::CloseFrame--->closing the main window");
  kill_timer(quit_timer);
  destroy();
  if (auto* app = platform::ui::application::instance()) app->quit(0);
}

void CMainFrame::on_timer(std::uintptr_t id) {
  if (id == quiet_timer) return ShowQuietTransfers();
  if (id == hover_timer) return HoverItem(hovered_item_, false);
  if (id != quit_timer) return;
  log_info("CMainFrame::on_timer--->no quitcomplete from the player: closing");
  CloseFrame();
}

// The views set the flags on their threads and post this call; either one
// may come last.
void CMainFrame::ShutdownIfTransfersDone() { CheckAllTransfersDone(); }

void CMainFrame::CheckAllTransfersDone() {
  if (!downloads_finished || !uploads_finished) return;
  // Both checks may arrive after both flags were set: one asks.
  downloads_finished = false;
  uploads_finished = false;
  qel::shutdown_windows();
}
