// The main frame's closing, its caption menu and its sign-in on a real
// display (a bare Xvfb has no tray), against the local site, with real
// clicks: "sys_close" with pallet on iconifies and the window comes back,
// with pallet off the client leaves; a right click on the caption opens the
// tray's menu, but not while a modal dialog (a link's sign-in) runs, so Exit
// cannot be chosen then; with a tray host (trayer) the same holds for the
// icon's own menu; "btn_login" opens the sign-in dialog, which signs in.
// Screenshots go to the screenshot folder.
#include "client/controllers/common_controler.h"
#include "client/controllers/config_controler.h"
#include "client/core/ui_text.h"
#include "client/ui/frame/main_frame.h"
#include "platform/desktop/wx/wx_desktop.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/fakesite/web_api.h"
#include "tests/ui/gui/frame_ui.h"
#include "tests/ui/gui/gui_support.h"

#include <boost/filesystem/operations.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/gdicmn.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = boost::filesystem;
using platform::ui::wx_backend;

// The real desktop, counting the menus it shows, and the tray icon's menus
// asked for (a right click on the icon) and built (shown).
class counting_desktop : public platform::desktop::wx_desktop {
 public:
  std::optional<int> popup_menu(platform::ui::HWND owner, const platform::desktop::menu_model& menu,
                                std::optional<platform::desktop::screen_point> at) override {
    ++menus;
    items = menu.items().size();
    return wx_desktop::popup_menu(owner, menu, at);
  }
  bool show_tray(platform::desktop::tray_settings settings) override {
    auto build = settings.menu;
    settings.menu = [this, build] {
      ++tray_menus_asked;
      platform::desktop::menu_model menu = build ? build() : platform::desktop::menu_model();
      if (!menu.empty()) ++tray_menus_built;
      return menu;
    };
    return wx_desktop::show_tray(std::move(settings));
  }
  int menus = 0;
  std::size_t items = 0;
  int tray_menus_asked = 0;
  int tray_menus_built = 0;
};

// The menus GTK has mapped and hidden (the caption's and the icon's): a key
// sent before a menu is mapped goes elsewhere, and the menu's own loop has
// ended once it is hidden.
class menu_watch : public wxEventFilter {
 public:
  menu_watch() { wxEvtHandler::AddFilter(this); }
  ~menu_watch() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& e) override {
    if (e.GetEventType() == wxEVT_MENU_OPEN) ++opened;
    if (e.GetEventType() == wxEVT_MENU_CLOSE) ++closed;
    return Event_Skip;
  }
  bool one_open() const { return opened > closed; }
  int opened = 0;
  int closed = 0;
};

// Whether a tray host holds the display's system tray.
bool tray_host_runs() { return qel_test::selection_held("_NET_SYSTEM_TRAY_S0"); }

class FrameLeavingGui : public qel_test::frame_ui {
 protected:
  void SetUp() override {
    qel_test::frame_ui::SetUp();
    // Credentials the simulated keyboard types without shifted keys.
    api.set_account({"tester", "secret99", "token-gui", "123", "Tester"});
    desktop = new counting_desktop;
    platform::desktop::install(std::unique_ptr<platform::desktop::desktop>(desktop));
    ASSERT_TRUE(use_skin(fs::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml"));
    parts.end_children = [this] { ++children_ended; };
  }
  void TearDown() override {
    if (tray_host > 0) {
      kill(tray_host, SIGTERM);
      waitpid(tray_host, nullptr, 0);
    }
    platform::desktop::install(nullptr);
    qel_test::frame_ui::TearDown();
  }

  wxWindow* native_of(CMainFrame& frame, const wchar_t* name) {
    return presenter->native(platform::skin::GetPluginByName(frame.handle(), name));
  }
  // The frame is mapped and the control on the screen where wxWidgets put
  // it: a click there hits it.
  bool on_screen(CMainFrame& frame, const wchar_t* control) {
    wxWindow* c = native_of(frame, control);
    return qel_test::on_screen(wx_backend::native(frame.handle())) && qel_test::on_screen(c) && qel_test::placed(c);
  }
  // A ready() that is true once the frame has handled what was posted to it
  // before: the frame posts itself what a click asks for (a menu), so a
  // click has had its whole effect once its release was handled and this.
  std::function<bool()> posts_handled(CMainFrame& frame) {
    auto asked = std::make_shared<bool>(false);
    auto handled = std::make_shared<bool>(false);
    return [&frame, asked, handled] {
      if (!*asked) frame.post_call([handled](qel::view_frame&) { *handled = true; });
      *asked = true;
      return *handled;
    };
  }
  void set_pallet(CMainFrame& frame, bool on) {
    frame.settings()->pallet = on;
    frame.settings()->Save();
  }

  // Starts trayer (installed by scripts/install-deps.sh) as the tray host at
  // the screen's bottom right corner, one icon high, and waits until it
  // holds the tray.
  void start_tray_host() {
    const char* program = "/usr/bin/trayer";
    ASSERT_TRUE(fs::exists(program)) << "trayer is missing: scripts/install-deps.sh installs it";
    const char* args[] = {program, "--edge", "bottom", "--align", "right", "--widthtype", "request",
                          "--heighttype", "pixel", "--height", "24", "--SetDockType", "true",
                          "--transparent", "false", nullptr};
    ASSERT_EQ(0, posix_spawn(&tray_host, program, nullptr, nullptr, const_cast<char**>(args), environ));
    for (int i = 0; i < 200 && !tray_host_runs(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(tray_host_runs()) << "trayer did not take the tray";
  }

  pid_t tray_host = 0;
  counting_desktop* desktop = nullptr;
  menu_watch menus;
  int children_ended = 0;
};

TEST_F(FrameLeavingGui, CloseHidesWithPalletAndLeavesWithout) {
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  set_pallet(frame, true);
  bool closed_by_itself = true;
  qel_test::gui_script script;
  script.when([&] { return on_screen(frame, L"sys_close"); }, [] {})
      .then(300, [&] { qel_test::click_on(native_of(frame, L"sys_close")); })
      .when([&] { return frame.state() == platform::ui::window_state::minimised; },
            [&] {
              // No tray here: the window was iconified, not hidden.
              EXPECT_FALSE(frame.tray_shown());
              EXPECT_EQ(platform::ui::window_state::minimised, frame.state());
              EXPECT_NE(0u, frame.handle());
              EXPECT_EQ(0, children_ended);
              frame.restore();
              frame.show_normal();
            })
      .when([&] { return frame.state() == platform::ui::window_state::normal && on_screen(frame, L"sys_close"); },
            [&] {
              EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR,
                                                    "main_frame_restored_after_close"));
              set_pallet(frame, false);
            })
      .then(300, [&] { qel_test::click_on(native_of(frame, L"sys_close")); })
      // Never reached when the click works; a slow machine gets as long as
      // any step may wait.
      .then(qel_test::gui_script::step_limit_ms(), [&] {
        closed_by_itself = false;
        app().quit(1);
      });
  script.start();
  app().run();
  EXPECT_TRUE(closed_by_itself);
  EXPECT_EQ(0u, frame.handle());
  EXPECT_EQ(1, children_ended);
}

TEST_F(FrameLeavingGui, ARightClickOnTheCaptionOpensTheTrayMenu) {
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  qel_test::gui_script script;
  script.when([&] { return on_screen(frame, L"sys_close"); }, [] {})
      .then(300,
            [&] {
              const platform::ui::rect r = frame.window_rect();
              wxUIActionSimulator user;
              user.MouseMove(r.left + 300, r.top + 30);
              user.MouseClick(wxMOUSE_BTN_RIGHT);
            })
      // The script goes on inside the menu's own loop.
      .when([&] { return desktop->menus == 1 && menus.one_open(); }, [] {})
      .then(500, [&] { EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "main_frame_caption_menu")); })
      .then(100, [] { wxUIActionSimulator().Char(WXK_ESCAPE); })
      .when([&] { return !menus.one_open(); }, [&] { app().quit(0); });
  script.start();
  app().run();
  EXPECT_FALSE(frame.tray_shown());
  EXPECT_EQ(1, desktop->menus);
  EXPECT_EQ(13u, desktop->items);
  EXPECT_NE(0u, frame.handle());
  frame.destroy();
}

TEST_F(FrameLeavingGui, TheSignInButtonOpensTheDialogAndSignsIn) {
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  CLogin& login = frame.login_dialog();
  auto dialog_control = [&](const wchar_t* name) {
    return presenter->native(platform::skin::GetPluginByName(login.handle(), name));
  };
  qel_test::gui_script script;
  script.when([&] { return on_screen(frame, L"btn_login"); }, [] {})
      .then(300, [&] { qel_test::click_on(native_of(frame, L"btn_login")); })
      // The dialog's own loop runs the rest.
      .when([&] {
              wxWindow* w = login.handle() ? wx_backend::native(login.handle()) : nullptr;
              return w && w->IsShownOnScreen() && dialog_control(L"button_denglu");
            },
            [] {})
      .when(qel_test::clicked_into([&] { return dialog_control(L"edit_name"); }),
            [] { wxUIActionSimulator().Text("tester"); })
      // Keys reach the dialog late on a loaded machine: the name is in its
      // box before the pointer moves on.
      .when([&] { return platform::skin::GetPluginByName(login.handle(), L"edit_name").text() == L"tester"; }, [] {})
      .when(qel_test::clicked_into([&] { return dialog_control(L"edit_password"); }),
            [] { wxUIActionSimulator().Text("secret99"); })
      .when([&] { return platform::skin::GetPluginByName(login.handle(), L"edit_password").text() == L"secret99"; },
            [] {})
      .then(300,
            [&] {
              EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(login.handle()), QEL_SCREENSHOT_DIR,
                                                    "main_frame_sign_in_dialog"));
              qel_test::click_on(dialog_control(L"button_denglu"));
            })
      .when([&] { return frame.signed_in(); },
            [&] {
              if (login.handle()) login.end_dialog(99);  // the sign-in failed: no hang
              app().quit(0);
            });
  script.start();
  app().run();
  EXPECT_TRUE(frame.signed_in());
  EXPECT_TRUE(frame.player_object().has_user());
  EXPECT_EQ(0u, login.handle());
  frame.destroy();
}

// With no tray (a bare Xvfb) the caption's right click stands for the tray
// menu, whose Exit leaves. While a link's sign-in dialog runs modally the
// frame takes no pointer input: the click opens no menu, so Exit cannot be
// reached under a dialog. Once the dialog is gone the same click opens it.
TEST_F(FrameLeavingGui, TheCaptionsMenuDoesNotOpenWhileTheSignInDialogRuns) {
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  CLogin& login = frame.login_dialog();
  auto login_shown = [&] { return login.handle() && qel_test::on_screen(wx_backend::native(login.handle())); };
  auto password = [&] {
    return presenter->native(platform::skin::GetPluginByName(login.handle(), L"edit_password"));
  };
  auto right_click_caption = [&] {
    const platform::ui::rect r = frame.window_rect();
    const platform::ui::point at{r.left + 300, r.top + 30};
    if (login.handle()) {
      EXPECT_FALSE(login.window_rect().contains(at)) << "the dialog covers the caption's point";
    }
    wxUIActionSimulator user;
    user.MouseMove(at.x, at.y);
    user.MouseClick(wxMOUSE_BTN_RIGHT);
  };
  int copy_result = -1;
  bool dialog_seen = false;
  int menus_under_dialog = -1;
  qel_test::gui_script script;
  script.when([&] { return on_screen(frame, L"sys_close"); }, [] {})
      // As a later copy's link does: signed out, it asks for a sign-in.
      .then(300,
            [&] {
              wxTheApp->CallAfter(
                  [&] { copy_result = frame.OnCopyData(L"zavik://0123abcd-4567-89ab-cdef-0123456789ab|"); });
            })
      .when(login_shown, [&] { dialog_seen = login_shown(); })
      .then(500, right_click_caption)
      // A click into the dialog after the right click: once it has given the
      // password box the keyboard, and the frame has handled what it posted
      // itself meanwhile, the right click has had all its effect.
      .when(qel_test::clicked_into(password), [] {})
      .when(posts_handled(frame),
            [&] {
              menus_under_dialog = desktop->menus;
              EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "main_frame_caption_under_sign_in"));
              // A menu that did open is inside its own loop: close it.
              if (menus_under_dialog) wxUIActionSimulator().Char(WXK_ESCAPE);
            })
      .when([&] { return !menus.one_open(); }, [] { wxUIActionSimulator().Char(WXK_ESCAPE); })
      .when([&] { return copy_result != -1; },
            [&] {
              if (login.handle()) login.end_dialog(platform::ui::IDCANCEL);  // Escape missed: no hang
            })
      .then(500, right_click_caption)
      // The script goes on inside the menu's own loop.
      .when([&] { return desktop->menus > menus_under_dialog && menus.one_open(); }, [] {})
      .then(500, [&] { EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "main_frame_caption_after_sign_in")); })
      .then(300, [] { wxUIActionSimulator().Char(WXK_ESCAPE); })
      .when([&] { return !menus.one_open(); }, [&] { app().quit(0); });
  script.start();
  app().run();
  EXPECT_TRUE(dialog_seen);
  EXPECT_EQ(1, copy_result);
  EXPECT_EQ(0, menus_under_dialog);
  EXPECT_EQ(1, desktop->menus);
  EXPECT_FALSE(frame.signed_in());
  EXPECT_FALSE(frame.leaving());
  EXPECT_NE(0u, frame.handle());
  frame.destroy();
}

// With a tray host the icon is outside the program's windows, so a modal
// dialog's grab does not keep it from the pointer: a real right click on it
// while a link's sign-in dialog runs opens no menu (its Exit would reach the
// frame under the dialog); once the dialog has closed the same click does.
TEST_F(FrameLeavingGui, TheIconsMenuDoesNotOpenWhileTheSignInDialogRuns) {
  if (!std::getenv("QEL_OWN_DISPLAY")) GTEST_SKIP() << "runs on a display of its own only";
  start_tray_host();
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  ASSERT_TRUE(frame.tray_shown());
  CLogin& login = frame.login_dialog();
  auto login_shown = [&] { return login.handle() && qel_test::on_screen(wx_backend::native(login.handle())); };
  // The icon is trayer's one icon, at the screen's bottom right corner.
  auto right_click_icon = [] {
    const wxSize screen = wxGetDisplaySize();
    wxUIActionSimulator user;
    user.MouseMove(screen.GetWidth() - 12, screen.GetHeight() - 12);
    user.MouseClick(wxMOUSE_BTN_RIGHT);
  };
  int copy_result = -1;
  int asked_under_dialog = 0, built_under_dialog = -1;
  qel_test::gui_script script;
  script.when([&] { return on_screen(frame, L"sys_close"); },
              [&] {
                // Away from the icon's corner.
                const platform::ui::rect r = frame.window_rect();
                frame.move(platform::ui::rect{0, 0, r.width(), r.height()});
              })
      .then(300,
            [&] {
              wxTheApp->CallAfter(
                  [&] { copy_result = frame.OnCopyData(L"zavik://0123abcd-4567-89ab-cdef-0123456789ab|"); });
            })
      .when(login_shown, [] {})
      .then(500, right_click_icon)
      .when([&] { return desktop->tray_menus_asked > 0; },
            [&] {
              asked_under_dialog = desktop->tray_menus_asked;
              built_under_dialog = desktop->tray_menus_built;
            })
      .then(500,
            [&] {
              EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "tray_icon_under_sign_in"));
            })
      // A menu that did open is inside its own loop: closed first.
      .when([&] { return !built_under_dialog || menus.one_open(); },
            [&] {
              if (built_under_dialog) wxUIActionSimulator().Char(WXK_ESCAPE);
            })
      .when([&] { return !menus.one_open(); }, [] { wxUIActionSimulator().Char(WXK_ESCAPE); })
      .when([&] { return copy_result != -1; },
            [&] {
              if (login.handle()) login.end_dialog(platform::ui::IDCANCEL);  // Escape missed: no hang
            })
      .then(500, right_click_icon)
      .when([&] { return desktop->tray_menus_built > 0 && menus.one_open(); }, [] {})
      .then(500, [&] { EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "tray_icon_menu_after_sign_in")); })
      .then(300, [] { wxUIActionSimulator().Char(WXK_ESCAPE); })
      .when([&] { return !menus.one_open(); }, [&] { app().quit(0); });
  script.start();
  app().run();
  EXPECT_EQ(1, copy_result);
  EXPECT_GT(asked_under_dialog, 0) << "the right click never reached the icon";
  EXPECT_EQ(0, built_under_dialog);
  EXPECT_EQ(1, desktop->tray_menus_built);
  EXPECT_FALSE(frame.leaving());
  EXPECT_NE(0u, frame.handle());
  frame.destroy();
}

}  // namespace
