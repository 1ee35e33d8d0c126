// The main frame on a real display, in each skin, against the local site:
// the window comes up borderless with its skin, a real drag on its caption
// moves it (the rectangle the window layer was asked for: a bare Xvfb has no
// window manager and may leave the X window where it was), and a real click
// on "sys_min" without a move reaches its row of the event table. A
// screenshot of each skin, with the search box at its place, goes to the
// screenshot folder.
#include "client/core/ui_text.h"
#include "client/ui/frame/main_frame.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/web/wx/wx_web_view.h"
#include "tests/fakesite/web_api.h"
#include "tests/ui/gui/frame_setup.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/program_folder.h"
#include "tests/ui/gui/skinned_ui.h"

#include <boost/filesystem/operations.hpp>
#include <wx/window.h>

#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using platform::ui::rect;
using platform::ui::wx_backend;

class MainFrameGui : public qel_test::skinned_ui {
 protected:
  void SetUp() override {
    qel_test::skinned_ui::SetUp();
    qel_test::enter_program_folder(api);
  }

  // Opens the frame on the skin, drags it by its caption, clicks "sys_min",
  // and takes the pictures; the frame is gone afterwards.
  void run_skin(const std::string& skin_name) {
    ASSERT_TRUE(use_skin(fs::path(QEL_PROGRAM_SKINS) / skin_name / "config.xml"));
    {
      qel::frame_parts parts;
      parts.make_web_view = [] { return std::make_unique<platform::web::wx_web_view>(); };
      // The display's screen saver is left alone.
      parts.make_screen_saver = qel_test::saver_double(platform::desktop::saver_state::enabled, &saver_asked);
      CMainFrame frame(parts);
      ASSERT_TRUE(frame.create());
      wxWindow* native = wx_backend::native(frame.handle());
      wxWindow* minimise = presenter->native(platform::skin::GetPluginByName(frame.handle(), L"sys_min"));
      ASSERT_NE(nullptr, minimise);
      ASSERT_NE(nullptr, frame.search_box());
      wxWindow* search_box = wx_backend::native(frame.search_box()->handle());
      wxWindow* search_place = presenter->native(platform::skin::GetPluginByName(frame.handle(), L"edit_search_obj"));
      ASSERT_NE(nullptr, search_place);

      rect before, dragged;
      int row_before_click = -1;
      qel_test::gui_script script;
      script
          // The picture shows the search box once GTK has put it at its
          // place from the skin, not at the frame's corner where it began.
          .when([&] {
                  return qel_test::on_screen(native) && qel_test::on_screen(minimise) &&
                         qel_test::on_screen(search_box) && qel_test::placed(search_box) &&
                         search_box->GetScreenRect() == search_place->GetScreenRect();
                },
                [&] {
                  EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "main_frame_" + skin_name));
                  before = frame.window_rect();
                  qel_test::drag_caption(before);
                })
          .when([&] { return qel_test::moved_by_drag(frame, before); },
                [&] {
                  dragged = frame.window_rect();
                  qel_test::save_screen(QEL_SCREENSHOT_DIR, "debug_screen_" + skin_name);
                  row_before_click = frame.last_event_row();
                  qel_test::click_on(minimise);
                })
          .when([&] { return frame.last_event_row() == 1; },
                [&] { app().quit(0); });
      script.start();
      app().run();

      EXPECT_TRUE(frame.borderless());
      EXPECT_EQ(before.left + 40, dragged.left);
      EXPECT_EQ(before.top + 25, dragged.top);
      // The drag reached no control; the still click reached "sys_min"'s row.
      EXPECT_EQ(0, row_before_click);
      EXPECT_EQ(1, frame.last_event_row());
      EXPECT_EQ(dragged, frame.window_rect());
      EXPECT_TRUE(frame.screen_saver_was_active());
      frame.destroy();
    }
    drop_skin();
  }

  fakesite::web_api api;
  std::vector<std::string> saver_asked;
};

TEST_F(MainFrameGui, EachSkinShowsTheWindowDragsByTheCaptionAndClicksStill) {
  run_skin("VelmoraSkin");
  qel::use_english_texts();
  run_skin("Skin_EN");
}

}  // namespace
