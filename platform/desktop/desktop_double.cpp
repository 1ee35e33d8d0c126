/*
 * Each request is recorded first and answered second, so a refused or unscripted one still shows
 * in the records. Menus and choosers take the front of their own answer queue. The tray keeps its
 * last settings, and the simulated clicks run the callbacks stored there; a right click goes
 * through popup_menu(), so it needs a scripted menu answer too.
 */
#include "platform/desktop/desktop_double.h"

#include "platform/desktop/file_filter.h"

#include <utility>

namespace platform::desktop {

std::optional<int> desktop_double::popup_menu(HWND owner, const menu_model& menu,
                                              std::optional<screen_point> at) {
  menus_.push_back({owner, menu, at});
  if (menu_answers_.empty()) {
    warn("warning: pop-up menu without a scripted answer: no choice");
    return std::nullopt;
  }
  const auto choice = menu_answers_.front();
  menu_answers_.pop_front();
  return choice;
}

chosen_files desktop_double::choose_files(HWND owner, const file_request& request) {
  files_.push_back({owner, request});
  // Checked before the queue, so a malformed filter uses up no scripted answer; it stays for the
  // next chooser.
  if (!parse_filter(request.filter)) {
    warn("file chooser: malformed filter, not shown");
    return {};
  }
  if (file_answers_.empty()) {
    warn("warning: file chooser without a scripted answer: cancelled");
    return {};
  }
  chosen_files answer = std::move(file_answers_.front());
  file_answers_.pop_front();
  return answer;
}

std::optional<boost::filesystem::path> desktop_double::choose_folder(
    HWND owner, const folder_request& request) {
  folders_.push_back({owner, request});
  if (folder_answers_.empty()) {
    warn("warning: folder chooser without a scripted answer: cancelled");
    return std::nullopt;
  }
  auto answer = std::move(folder_answers_.front());
  folder_answers_.pop_front();
  return answer;
}

bool desktop_double::notify(const std::wstring& title, const std::wstring& text, int timeout_ms) {
  notices_.push_back({title, text, timeout_ms});
  return true;
}

bool desktop_double::show_tray(tray_settings settings) {
  if (!tray_available_) {
    warn("tray not available");
    return false;
  }
  // Replaces the settings whole: a callback left out of the new ones is gone, not kept from
  // before.
  tray_ = std::move(settings);
  tray_shown_ = true;
  return true;
}

bool desktop_double::tray_balloon(const std::wstring& title, const std::wstring& text, int timeout_ms) {
  if (!tray_shown_) return false;
  balloons_.push_back({title, text, timeout_ms});
  return true;
}

void desktop_double::remove_tray() {
  tray_shown_ = false;
  // Dropping the settings also frees whatever the callbacks captured.
  tray_ = {};
}

bool desktop_double::open_address(const std::string& address) {
  opened_.push_back(address);
  // An address with a bad scheme gives false even when browser_starts_ is true, yet opened() lists
  // it.
  return openable_address(address) && browser_starts_;
}

void desktop_double::click() {
  if (tray_shown_ && tray_.on_click) tray_.on_click();
}

void desktop_double::double_click() {
  if (tray_shown_ && tray_.on_double_click) tray_.on_double_click();
}

void desktop_double::right_click() {
  if (!tray_shown_ || !tray_.menu) return;
  const menu_model menu = tray_.menu();
  if (menu.empty()) return;  // as on the desktop: an empty menu opens nothing
  const auto choice = popup_menu(0, menu, std::nullopt);
  // The command may remove the icon, and with it the callback.
  if (choice && tray_shown_ && tray_.on_command) {
    // The copy keeps the function alive while it runs, even if it calls remove_tray(), which
    // clears tray_.
    auto command = tray_.on_command;
    command(*choice);
  }
}

}  // namespace platform::desktop
