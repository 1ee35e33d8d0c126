// The desktop without a display, for tests: every call is recorded with what
// it was given, and menus and choosers take the answers a test scripted, in
// order. A menu or chooser without a scripted answer gives no choice or
// "cancelled" and logs a warning, so a test never hangs. The tray is
// available unless the test says otherwise; click(), double_click() and
// right_click() act on the shown icon as a user would.
//
// Thread safety: UI thread only, as the desktop it stands in for.
#pragma once

#include "platform/desktop/desktop.h"

#include <deque>

namespace platform::desktop {

class desktop_double : public desktop {
 public:
  struct shown_menu {
    HWND owner;
    menu_model menu;
    std::optional<screen_point> at;
  };
  struct file_call {
    HWND owner;
    file_request request;
  };
  struct folder_call {
    HWND owner;
    folder_request request;
  };
  struct notice {
    std::wstring title;
    std::wstring text;
    int timeout_ms = 0;
  };

  // Scripted answers, taken in order.
  void answer_menu(std::optional<int> choice) { menu_answers_.push_back(choice); }
  void answer_files(chosen_files answer) { file_answers_.push_back(std::move(answer)); }
  void answer_folder(std::optional<boost::filesystem::path> answer) {
    folder_answers_.push_back(std::move(answer));
  }
  void set_tray_available(bool available) { tray_available_ = available; }
  // Whether open_address reports a browser started (for openable addresses).
  void set_browser_starts(bool starts) { browser_starts_ = starts; }

  // What the user does to the tray icon; nothing when none is shown.
  void click();
  void double_click();
  void right_click();

  const std::vector<shown_menu>& menus() const { return menus_; }
  const std::vector<file_call>& file_choosers() const { return files_; }
  const std::vector<folder_call>& folder_choosers() const { return folders_; }
  const std::vector<notice>& notifications() const { return notices_; }
  const std::vector<notice>& balloons() const { return balloons_; }
  const std::vector<std::string>& opened() const { return opened_; }
  // The icon as last shown, or null when none is shown.
  const tray_settings* tray() const { return tray_shown_ ? &tray_ : nullptr; }

  std::optional<int> popup_menu(HWND owner, const menu_model& menu,
                                std::optional<screen_point> at) override;
  chosen_files choose_files(HWND owner, const file_request& request) override;
  std::optional<boost::filesystem::path> choose_folder(HWND owner,
                                                       const folder_request& request) override;
  bool notify(const std::wstring& title, const std::wstring& text, int timeout_ms) override;
  bool tray_available() override { return tray_available_; }
  bool show_tray(tray_settings settings) override;
  bool tray_balloon(const std::wstring& title, const std::wstring& text, int timeout_ms) override;
  void remove_tray() override;
  bool open_address(const std::string& address) override;

 private:
  std::deque<std::optional<int>> menu_answers_;
  std::deque<chosen_files> file_answers_;
  std::deque<std::optional<boost::filesystem::path>> folder_answers_;
  bool tray_available_ = true;
  bool browser_starts_ = true;

  std::vector<shown_menu> menus_;
  std::vector<file_call> files_;
  std::vector<folder_call> folders_;
  std::vector<notice> notices_;
  std::vector<notice> balloons_;
  std::vector<std::string> opened_;
  tray_settings tray_;
  bool tray_shown_ = false;
};

}  // namespace platform::desktop
