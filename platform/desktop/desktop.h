// Services of the user's desktop that windows use: pop-up menus, file and
// folder choosers, notifications, the tray icon and opening an address in
// the user's browser.
//
// The program installs the wxWidgets back end (wx/wx_desktop.h); tests
// install the recording double (desktop_double.h). Until one is installed,
// current() answers like a desktop that offers nothing: menus give no
// choice, choosers are cancelled, notifications and the tray are "not
// available" (false) and no address opens. Each refusal is logged.
//
// Thread safety: UI thread only (menus and choosers run nested event loops).
#pragma once

#include "platform/desktop/menu.h"
#include "platform/ui/types.h"

#include <boost/filesystem/path.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {

using platform::ui::HWND;

struct screen_point {
  int x = 0;
  int y = 0;
};

// An "open" chooser of existing files.
struct file_request {
  std::wstring title;
  boost::filesystem::path start_folder;  // empty: the chooser's own choice
  std::wstring filter;                   // "text|patterns|" (file_filter.h)
  bool multiple = false;
};

struct chosen_files {
  bool cancelled = true;
  std::vector<boost::filesystem::path> paths;  // empty when cancelled
};

struct folder_request {
  std::wstring title;
  boost::filesystem::path start_folder;
};

// The one tray icon of the program. The menu is built anew at each right
// click (an empty one opens nothing); the chosen id goes to on_command.
struct tray_settings {
  std::string icon;  // a PNG file (UTF-8 path)
  std::wstring tip;
  std::function<void()> on_click;
  std::function<void()> on_double_click;
  std::function<menu_model()> menu;
  std::function<void(int)> on_command;
};

class desktop {
 public:
  virtual ~desktop() = default;

  // Shows the menu over owner at a screen point, or at the pointer when
  // none is given, and waits; the chosen command's id, or none (Escape, a
  // click elsewhere).
  virtual std::optional<int> popup_menu(HWND owner, const menu_model& menu,
                                        std::optional<screen_point> at);
  // Existing files; a malformed filter shows nothing and reads as cancelled.
  virtual chosen_files choose_files(HWND owner, const file_request& request);
  // An existing folder, or none when cancelled.
  virtual std::optional<boost::filesystem::path> choose_folder(HWND owner,
                                                               const folder_request& request);
  // A desktop notification; needs no tray. It goes after timeout_ms where
  // the desktop takes a time-out (0: the desktop's own; a service may round
  // it to whole seconds or keep a time of its own). False when none could be
  // shown.
  virtual bool notify(const std::wstring& title, const std::wstring& text, int timeout_ms);

  // Whether the desktop has a tray area (a bare X server has none).
  virtual bool tray_available();
  // Adds the icon, or changes it when shown; false when not available.
  virtual bool show_tray(tray_settings settings);
  // A short notice tied to the icon, with notify's time-out; false when no
  // icon is shown.
  virtual bool tray_balloon(const std::wstring& title, const std::wstring& text, int timeout_ms);
  virtual void remove_tray();

  // Opens an http, https or file address in the user's browser; false for
  // any other address, one holding a space, a control character, a quote or
  // a backslash (never in an encoded address), or when no browser started.
  virtual bool open_address(const std::string& address);
};

// The installed desktop (see above when none is). UI thread.
desktop& current();
// Installs the desktop of every later current(); returns the one it replaces.
// Null puts the one that offers nothing back.
std::unique_ptr<desktop> install(std::unique_ptr<desktop> replacement);

// Whether open_address would hand this address on (scheme and characters).
bool openable_address(const std::string& address);

// A warning line in the platform log: "desktop: " and the text.
void warn(const std::string& text);

}  // namespace platform::desktop
