// The desktop services on a real display: a pop-up menu answered with real
// keys, the file chooser opened at its start folder and cancelled with
// Escape, the tray missing on a bare X server while a notification still
// shows, and the X server's screen saver switched off and restored.
#include "platform/desktop/screen_saver.h"
#include "platform/desktop/wx/wx_desktop.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/gui/gui_support.h"

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/uiaction.h>

#include <cstdlib>

namespace {

using namespace platform::desktop;

class DesktopGui : public qel_test::wx_ui {
 protected:
  void SetUp() override {
    qel_test::wx_ui::SetUp();
    ASSERT_TRUE(frame.create_frame(L"desktop"));
    frame.show(true);
    native()->SetSize(40, 40, 400, 300);
  }
  void TearDown() override {
    frame.destroy();
    qel_test::wx_ui::TearDown();
  }
  wxWindow* native() { return platform::ui::wx_backend::native(frame.handle()); }

  // Runs the loop until the frame is mapped where it was put.
  void wait_for_frame() {
    qel_test::gui_script script;
    script.when([&] { return qel_test::at_its_place(native()); }, [&] { app().quit(0); });
    script.start();
    app().run();
  }

  // Pops the menu inside the frame and presses the keys once GTK has mapped
  // it (and so given it the keyboard).
  std::optional<int> choose(const menu_model& menu, std::vector<int> keys, const char* picture) {
    wait_for_frame();
    struct menu_watch : wxEventFilter {
      menu_watch() { wxEvtHandler::AddFilter(this); }
      ~menu_watch() override { wxEvtHandler::RemoveFilter(this); }
      int FilterEvent(wxEvent& e) override {
        if (e.GetEventType() == wxEVT_MENU_OPEN) opened = true;
        return Event_Skip;
      }
      bool opened = false;
    } watch;
    qel_test::gui_script script;
    script.when([&] { return watch.opened; }, [] {})
        .then(300, [&] {
          EXPECT_TRUE(qel_test::save_screenshot(native(), QEL_SCREENSHOT_DIR, picture));
          wxUIActionSimulator user;
          for (int key : keys) user.Char(key);
        });
    script.start();
    const wxRect r = native()->GetScreenRect();
    const std::optional<int> chosen =
        desktop.popup_menu(frame.handle(), menu, screen_point{r.GetLeft() + 30, r.GetTop() + 30});
    EXPECT_TRUE(watch.opened) << "the menu was not shown";
    return chosen;
  }

  platform::ui::window frame;
  wx_desktop desktop;
};

menu_model sample_menu() {
  menu_model language;
  language.add(2060, L"中文").checked = true;
  language.add(2061, L"English");
  menu_model menu;
  menu.add(2049, L"About");
  menu.add_separator();
  menu.add(2047, L"Settings").checked = true;
  menu.add_submenu(L"Switch Language", language);
  menu.add_separator();
  menu.add(2050, L"Exit");
  return menu;
}

TEST_F(DesktopGui, AMenuItemChosenWithKeysGivesItsId) {
  // Down, Down: the separator is skipped, Settings is the second item.
  EXPECT_EQ(2047, choose(sample_menu(), {WXK_DOWN, WXK_DOWN, WXK_RETURN}, "desktop_menu"));
}

TEST_F(DesktopGui, EscapeClosesTheMenuWithoutAChoice) {
  EXPECT_EQ(std::nullopt, choose(sample_menu(), {WXK_DOWN, WXK_ESCAPE}, "desktop_menu_escape"));
}

TEST_F(DesktopGui, TheFileChooserOpensAtItsStartFolderAndEscapeCancels) {
  const auto folder = qel_test::fresh_dir("videos");
  qel_test::write_file(folder / "clip.mp4", "x");

  wxString shown_folder;
  chosen_files result;
  EXPECT_TRUE(qel_test::escape_file_chooser(
      [&](wxFileDialog& chooser) {
        shown_folder = chooser.GetDirectory();
        EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "desktop_file_chooser"));
      },
      [&] {
        result = desktop.choose_files(frame.handle(),
                                      {L"Upload videos", folder, L"Video (*.mp4;*.mkv)|*.mp4;*.mkv|", true});
      }));
  EXPECT_TRUE(result.cancelled);
  EXPECT_TRUE(result.paths.empty());
  EXPECT_EQ(folder.string(), std::string(shown_folder.ToUTF8()));
}

TEST_F(DesktopGui, ABareXServerHasNoTrayButShowsANotification) {
  if (!std::getenv("QEL_OWN_DISPLAY")) GTEST_SKIP() << "runs on a display of its own only";
  EXPECT_FALSE(desktop.tray_available());
  EXPECT_FALSE(desktop.show_tray({}));
  EXPECT_FALSE(desktop.tray_balloon(L"Orvane", L"Orvane startup", 2000));
  EXPECT_TRUE(desktop.notify(L"Orvane", L"下载完成 Download finished: clip.mp4", 2000));

  // The notification is a window of its own, mapped a moment later.
  auto notification_shown = [&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (w != native() && qel_test::on_screen(w)) return true;
    return false;
  };
  qel_test::gui_script script;
  script.when(notification_shown, [] {}).then(300, [&] {
    EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "desktop_notification"));
    app().quit(0);
  });
  script.start();
  app().run();
}

TEST_F(DesktopGui, TheXScreenSaverIsSwitchedOffAndRestored) {
  if (!std::getenv("QEL_OWN_DISPLAY")) GTEST_SKIP() << "runs on a display of its own only";
  screen_saver saver(x_screen_saver_service());
  EXPECT_TRUE(saver.active());  // Xvfb blanks after ten minutes by default
  saver.switch_off();
  EXPECT_TRUE(saver.switched_off());
  saver.restore();
  EXPECT_FALSE(saver.switched_off());
}

}  // namespace
