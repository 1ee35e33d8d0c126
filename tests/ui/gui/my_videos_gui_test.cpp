// The main frame's my-videos page on a real display, against the local
// site, on the frame's my-videos test skin (its item template holds the
// buttons): a real click on a published video's edit button opens the edit
// dialog with the video's texts, its Cancel closes it and nothing is sent;
// the volume slider stays hidden with the player bar shown, the pointer over
// the volume button shows it and the pointer moved away hides it again. Screenshots of the page, the dialog and the slider.
#include "client/controllers/my_videos_controler.h"
#include "client/ui/dialogs/my_video_edit_dialog.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/frame/main_frame.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/fakesite/web_api.h"
#include "tests/ui/gui/frame_setup.h"
#include "tests/ui/gui/frame_ui.h"
#include "tests/ui/gui/gui_support.h"

#include <boost/filesystem/operations.hpp>
#include <wx/uiaction.h>
#include <wx/window.h>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;
using platform::ui::wx_backend;

class MyVideosGui : public qel_test::frame_ui {
 protected:
  void SetUp() override {
    qel_test::frame_ui::SetUp();
    ASSERT_TRUE(use_skin(fs::path(QEL_UI_TEST_SKINS) / "my_videos" / "config.xml"));
  }
};

TEST_F(MyVideosGui, TheEditButtonOpensTheDialogAndTheVolumeButtonTheSlider) {
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  ASSERT_TRUE(qel_test::sign_in(frame, api));
  frame.ShowPlayBar(1);
  auto named = [&](const wchar_t* name) { return platform::skin::GetPluginByName(frame.handle(), name); };
  platform::skin::select_tab(named(L"tab_wodeshiping"));

  wxWindow* native = wx_backend::native(frame.handle());
  wxWindow* edit = nullptr;
  std::wstring shown_title;
  bool slider_shown = false, slider_hidden_after = false, slider_hidden_before = false;
  // The native slider as the screen shows it.
  auto slider_on_screen = [&] { return presenter->native(named(L"voice_slider"))->IsShownOnScreen(); };
  qel_test::gui_script script;
  script
      // The published video's row on the screen: mapped, and laid out by
      // GTK at the size the list gave it, so the picture shows the rows.
      .when([&] {
              control row;
              for (const control item : qel::list_items::items(named(L"yifabu_listboxex"))) {
                if (item.name() == L"v1") row = item;
              }
              wxWindow* row_native = row ? presenter->native(row) : nullptr;
              edit = row ? presenter->native(qel::list_items::find_prefixed(row, L"yifabu_bianji_")) : nullptr;
              return qel_test::on_screen(native) && qel_test::on_screen(row_native) && qel_test::allocated(row_native) &&
                     qel_test::on_screen(edit) && qel_test::allocated(edit);
            },
            [&] {
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "my_videos_page"));
              // The player bar is shown, its volume slider not until the pointer comes.
              slider_hidden_before = !slider_on_screen();
              qel_test::click_on(edit);
            })
      .when([&] {
              const auto windows = platform::skin::FindSkinWindows(L"wodeshiping_bianji_window1");
              return !windows.empty() && wx_backend::native(windows[0]) &&
                     wx_backend::native(windows[0])->IsShownOnScreen();
            },
            [&] {
              const auto windows = platform::skin::FindSkinWindows(L"wodeshiping_bianji_window1");
              if (windows.empty()) {
                ADD_FAILURE() << "the edit dialog did not open";
                app().quit(1);
                return;
              }
              const platform::ui::HWND dialog = windows[0];
              shown_title = frame.my_video_editor().title_box().text();
              EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(dialog), QEL_SCREENSHOT_DIR, "my_video_edit"));
              qel_test::click_on(presenter->native(platform::skin::GetPluginByName(dialog, L"wodeshiping_button_quxiao")));
            })
      .when([&] { return platform::skin::FindSkinWindows(L"wodeshiping_bianji_window1").empty(); },
            [&] { qel_test::point_at(presenter->native(named(L"voice_button"))); })
      .when([&] { return named(L"voice_slider").state() == 0 && platform::skin::Plugin_IsVisible(named(L"voice_slider")); },
            [&] {
              slider_shown = named(L"voice_slider").state() == 0 && slider_on_screen();
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "my_videos_volume"));
              qel_test::point_at(presenter->native(named(L"btn_login")));
            })
      .when([&] { return named(L"voice_slider").state() == 1 && !slider_on_screen(); },
            [&] {
              slider_hidden_after = !slider_on_screen();
              app().quit(0);
            });
  script.start();
  app().run();

  EXPECT_EQ(L"晨光 morning", shown_title);
  EXPECT_TRUE(api.received(fakesite::web_api::update_video_path).empty());
  EXPECT_TRUE(slider_hidden_before);
  EXPECT_TRUE(slider_shown);
  EXPECT_TRUE(slider_hidden_after);
  frame.destroy();
}

}  // namespace
