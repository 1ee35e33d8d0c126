// The desktop on wxWidgets 3.2 (GTK): pop-up menus through
// GetPopupMenuSelectionFromUser, GTK's file and folder choosers, desktop
// notifications (the notification service, or a small window of our own
// where there is none), the tray through wxTaskBarIcon (a status icon, "not
// available" where no tray area exists) with its balloons shown as
// notifications, and the user's browser through wxLaunchDefaultBrowser.
//
// Needs the wxWidgets window back end (platform/ui/wx) running; owners are
// window-layer handles.
//
// Thread safety: UI thread only.
#pragma once

#include "platform/desktop/desktop.h"

#include <deque>
#include <memory>

class wxNotificationMessageBase;

namespace platform::desktop {

class wx_tray_icon;

class wx_desktop : public desktop {
 public:
  wx_desktop();
  ~wx_desktop() override;

  std::optional<int> popup_menu(HWND owner, const menu_model& menu,
                                std::optional<screen_point> at) override;
  chosen_files choose_files(HWND owner, const file_request& request) override;
  std::optional<boost::filesystem::path> choose_folder(HWND owner,
                                                       const folder_request& request) override;
  bool notify(const std::wstring& title, const std::wstring& text, int timeout_ms) override;
  bool tray_available() override;
  bool show_tray(tray_settings settings) override;
  bool tray_balloon(const std::wstring& title, const std::wstring& text, int timeout_ms) override;
  void remove_tray() override;
  bool open_address(const std::string& address) override;

 private:
  std::unique_ptr<wx_tray_icon> tray_;
  // Notifications stay alive while shown; the oldest goes when more come.
  std::deque<std::unique_ptr<wxNotificationMessageBase>> notices_;
};

}  // namespace platform::desktop
