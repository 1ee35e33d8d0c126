// CMainFrame's tray icon, its menu and balloons. The desktop layer
// (platform/desktop) shows the icon; its clicks come back to the frame as
// UM_TRAY_NOTIFY and its menu commands as WM_COMMAND, both posted, so they
// run on the frame's own turn like any message. Where the desktop has no
// tray, balloons become desktop notifications and a right click on the
// caption opens the same menu.
#include "client/ui/frame/main_frame.h"

#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/skin_ini.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/ui/prompt_dialog.h"
#include "client/ui/views/frame_messages.h"
#include "client/webapi/url_parser.h"
#include "platform/desktop/desktop.h"
#include "platform/folders/folders.h"
#include "platform/ui/application.h"

#include <boost/filesystem/operations.hpp>

#include <array>

namespace {

using platform::desktop::menu_model;
using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::WPARAM;

// UI texts used here.
constexpr std::size_t tip_text = 4;  // "Velmora客户端"
constexpr std::size_t settings_text = 16;
constexpr std::size_t shutdown_text = 15;
constexpr std::size_t about_text = 28;
constexpr std::size_t help_text = 29;
constexpr std::size_t home_text = 30;
constexpr std::size_t show_text = 31;
constexpr std::size_t exit_text = 32;
constexpr std::size_t switch_prompt_text = 36;  // "语言切换成功，下次启动后生效，确定切换吗？"
constexpr std::size_t language_text = 78;       // "切换语言"
constexpr std::size_t chinese_text = 79;
constexpr std::size_t english_text = 80;

// The field sizes of the icon's record, without the terminating zero.
constexpr std::size_t tip_limit = 127;
constexpr std::size_t balloon_text_limit = 255;
constexpr std::size_t balloon_title_limit = 63;
// ShowBalloon keeps the first 128 characters of a longer text.
constexpr std::size_t short_balloon_limit = 128;
// How long a balloon (or the notification in its place) stays.
constexpr int balloon_timeout_ms = 2000;

// The menu's pictures, found once (LoadMenuBitmaps); "" for one missing.
enum picture { pic_about, pic_help, pic_home, pic_settings, pic_shutdown, pic_show, pic_exit, pic_language, picture_count };
std::array<std::string, picture_count> menu_pictures;
bool menu_pictures_loaded = false;

boost::filesystem::path tray_folder() { return platform::program_folder() / "tray"; }

std::wstring cut(const std::wstring& text, std::size_t limit) {
  return text.size() > limit ? text.substr(0, limit) : text;
}

void log_line(qel::log::severity_level level, const std::string& text) {
  BOOST_LOG_SEV(qel::log::instance(), level) << text;
}

// A page of the site (the URL table's site host), opened in the browser.
void open_site_page(const char* path) {
  std::string address;
  try {
    address = "http://" + qel::wide_to_utf8(qel::CUrlParser::instance()->site_host()) + path;
  } catch (const std::exception& e) {
    log_line(qel::log::error, std::string("CMainFrame::OnTrayCommand--->") + e.what());
    return;
  }
  if (!platform::desktop::current().open_address(address))
    log_line(qel::log::warning, "CMainFrame::OnTrayCommand--->cannot open " + address);
}

}  // namespace

void CMainFrame::LoadMenuBitmaps() {
  if (menu_pictures_loaded) return;
  const char* files[picture_count] = {"menu_about.png", "menu_help.png",     "menu_home.png",
                                      "menu_settings.png", "menu_shutdown.png", "menu_show.png",
                                      "menu_exit.png",  "menu_language.png"};
  for (int i = 0; i < picture_count; ++i) {
    const boost::filesystem::path file = tray_folder() / files[i];
    boost::system::error_code error;
    if (boost::filesystem::is_regular_file(file, error)) {
      menu_pictures[i] = file.string();
    } else {
      log_line(qel::log::warning, "CMainFrame::LoadMenuBitmaps--->no picture " + file.string());
    }
  }
  menu_pictures_loaded = true;
}

void CMainFrame::AddTrayIcon(const std::wstring& title, const std::wstring& text) {
  platform::desktop::desktop& desktop = platform::desktop::current();
  if (!tray_shown_) {
    platform::desktop::tray_settings tray;
    tray.icon = (tray_folder() / "tray.png").string();
    tray.tip = cut(qel::ui_text[tip_text], tip_limit);
    const platform::ui::HWND frame = handle();
    auto notify = [frame](LPARAM mouse) {
      platform::ui::post(frame, qel::UM_TRAY_NOTIFY, tray_icon_id, mouse);
    };
    tray.on_click = [notify] { notify(tray_left_down); };
    tray.on_double_click = [notify] { notify(tray_left_double); };
    // An empty menu opens nothing.
    tray.menu = [this] { return TrayMenuOpens() ? TrayMenu() : menu_model(); };
    tray.on_command = [frame](int id) {
      platform::ui::post(frame, platform::ui::WM_COMMAND, static_cast<WPARAM>(id), 0);
    };
    tray_shown_ = desktop.tray_available() && desktop.show_tray(std::move(tray));
    if (!tray_shown_) log_line(qel::log::info, "CMainFrame::AddTrayIcon--->no tray: notices become notifications");
  }
  __balloon(cut(title, balloon_title_limit), cut(text, balloon_text_limit));
}

void CMainFrame::RemoveTrayIcon() {
  if (!tray_shown_) return;
  platform::desktop::current().remove_tray();
  tray_shown_ = false;
}

void CMainFrame::ShowBalloon(const std::wstring& title, const std::wstring& text) {
  __balloon(cut(title, balloon_title_limit), cut(text, short_balloon_limit));
}

void CMainFrame::ShowTrayBalloon(platform::ui::HWND, const std::wstring& title, const std::wstring& text) {
  // The balloon field holds 255 characters: a longer text is cut, never
  // copied beyond it.
  __balloon(cut(title, balloon_title_limit), cut(text, balloon_text_limit));
}

void CMainFrame::__balloon(const std::wstring& title, const std::wstring& text) {
  platform::desktop::desktop& desktop = platform::desktop::current();
  if (tray_shown_ && desktop.tray_balloon(title, text, balloon_timeout_ms)) return;
  desktop.notify(title, text, balloon_timeout_ms);
}

LRESULT CMainFrame::OnTrayNotify(WPARAM icon, LPARAM mouse) {
  if (icon != static_cast<WPARAM>(tray_icon_id)) return 1;
  switch (mouse) {
    case tray_left_down:
      show(true);
      break;
    case tray_left_double:
      show_normal();
      break;
    case tray_right_up:
      ShowTrayMenu();
      break;
    default:
      break;
  }
  return 0;
}

bool CMainFrame::OnTrayMessage(platform::ui::message& m, LRESULT& result) {
  if (m.id == qel::UM_TRAY_NOTIFY) {
    result = OnTrayNotify(m.wparam, m.lparam);
    return true;
  }
  if (m.id == platform::ui::WM_COMMAND && m.lparam == 0) {
    const int id = static_cast<int>(m.wparam);
    if (id < ID_TRAY_SHOW || id > ID_SKIN_ENGLISH) return false;
    OnTrayCommand(id);
    result = 0;
    return true;
  }
  return false;
}

menu_model CMainFrame::TrayMenu() const {
  const auto& text = qel::ui_text;
  auto with = [](platform::desktop::menu_item& item, picture p) { item.picture = menu_pictures[p]; };

  menu_model languages;
  const std::wstring skin = qel::read_skin_name(qel::app_data_folder());
  if (skin == L"ChineseSkin" || skin == L"EnglishSkin") {
    languages.add(ID_SKIN_CHINESE, text[chinese_text]).checked = skin == L"ChineseSkin";
    languages.add(ID_SKIN_ENGLISH, text[english_text]).checked = skin == L"EnglishSkin";
  }

  menu_model menu;
  with(menu.add(ID_TRAY_ABOUT, text[about_text]), pic_about);
  with(menu.add(ID_TRAY_HELP, text[help_text]), pic_help);
  with(menu.add(ID_TRAY_HOME, text[home_text]), pic_home);
  menu.add_separator();
  with(menu.add(ID_TRAY_SETTINGS, text[settings_text]), pic_settings);
  menu.add_separator();
  with(menu.add_submenu(text[language_text], languages), pic_language);
  menu.add_separator();
  with(menu.add(ID_TRAY_SHUTDOWN, text[shutdown_text]), pic_shutdown);
  menu.add_separator();
  with(menu.add(ID_TRAY_SHOW, text[show_text]), pic_show);
  menu.add_separator();
  with(menu.add(ID_TRAY_EXIT, text[exit_text]), pic_exit);
  return menu;
}

bool CMainFrame::TrayMenuOpens() {
  const platform::ui::application* app = platform::ui::application::instance();
  if (app && app->modal_running()) {
    log_line(qel::log::info, "CMainFrame::ShowTrayMenu--->a dialog runs: the menu does not open");
    return false;
  }
  return true;
}

void CMainFrame::ShowTrayMenu() {
  if (!TrayMenuOpens()) return;
  const platform::ui::point at = platform::ui::cursor_pos();
  const std::optional<int> chosen =
      platform::desktop::current().popup_menu(handle(), TrayMenu(), platform::desktop::screen_point{at.x, at.y});
  // A hidden window stays hidden: only a shown one comes to the front.
  if (visible()) raise();
  if (chosen) OnTrayCommand(*chosen);
}

void CMainFrame::OnTrayCommand(int id) {
  switch (id) {
    case ID_TRAY_SHOW:
      show_normal();
      break;
    case ID_TRAY_SETTINGS:
      ShowSettingsDialog();
      break;
    case ID_TRAY_SHUTDOWN:
      ShowShutoffDialog();
      break;
    case ID_TRAY_ABOUT:
      ShowAboutDialog();
      break;
    case ID_TRAY_EXIT:
      ExitClient();
      break;
    case ID_TRAY_HELP:
      open_site_page("/help/");
      break;
    case ID_TRAY_HOME:
      open_site_page("/");
      break;
    case ID_SKIN_CHINESE:
      SetChineseSkin();
      break;
    case ID_SKIN_ENGLISH:
      SetEnglishSkin();
      break;
    default:
      break;
  }
}

namespace {

// Asks, and on OK writes the skin's name into Skin.ini for the next start;
// the running client stays as it is.
void switch_skin(platform::ui::window* frame, const wchar_t* name) {
  CPromptDialog prompt(frame);
  prompt.set_text(qel::ui_text[switch_prompt_text]);
  if (prompt.do_modal() != platform::ui::IDOK) return;
  if (!qel::write_skin_name(qel::app_data_folder(), name))
    log_line(qel::log::error, "CMainFrame::SetSkin--->Skin.ini cannot be written");
}

}  // namespace

void CMainFrame::SetChineseSkin() { switch_skin(this, L"ChineseSkin"); }
void CMainFrame::SetEnglishSkin() { switch_skin(this, L"EnglishSkin"); }

bool CMainFrame::OnCaptionRightClick(const platform::ui::pointer_event& e) {
  // With an icon its own menu serves; without one the caption stands in.
  if (tray_shown_ || !ctl.main_tabpage_layout) return false;
  const platform::ui::rect frame = window_rect();
  if (!frame.contains(e.screen) || e.screen.y - frame.top >= ctl.main_tabpage_layout.get_rect().top) return false;
  post(qel::UM_TRAY_NOTIFY, tray_icon_id, tray_right_up);
  return true;
}
