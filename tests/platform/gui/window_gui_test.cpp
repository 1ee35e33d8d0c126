// Geometry, states and keys of real windows. A bare X server has no window
// manager: the states are checked as asked, the rectangle as reported.
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/platform/drag_frame.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/gui/gui_support.h"

#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace {

using namespace platform::ui;
using platform::skin::skin_handle;

using WindowGui = qel_test::wx_ui;

// All steps after the setup run inside the event loop: each one acts on the frame, and the
// condition or delay of the next gives the X server time to report the result.
TEST_F(WindowGui, ABorderlessFrameMovesSizesAndChangesState) {
  const skin_handle skin = platform::skin::LoadStyleW(qel_test::test_skin_config().c_str());
  ASSERT_NE(0u, skin);
  qel_test::drag_frame frame;
  ASSERT_TRUE(frame.create_frame(L"geometry", true));
  ASSERT_EQ(1, platform::skin::WindowManager_Attach(skin, frame.handle(), L"test_window"));
  auto* top = dynamic_cast<wxTopLevelWindow*>(wx_backend::native(frame.handle()));
  ASSERT_NE(nullptr, top);
  EXPECT_TRUE(top->HasFlag(wxBORDER_NONE));
  frame.show(true);
  // The rectangle holds edges, not a size: 550 - 50 by 420 - 60 makes the 500 x 360 expected
  // below.
  frame.move(rect{50, 60, 550, 420});

  const rect area = work_area();
  EXPECT_GT(area.width(), 0);
  // Looks through the whole history of size reports, so a report that arrives later cannot hide
  // the one wanted.
  auto seen_size = [&](int w, int h) {
    return std::find(frame.sizes.begin(), frame.sizes.end(), std::make_pair(w, h)) != frame.sizes.end();
  };
  qel_test::gui_script script;
  // Waits for the rectangle and the size report together, as the two need not arrive at the same
  // moment.
  script
      .when([&] { return frame.window_rect() == rect{50, 60, 550, 420} && seen_size(500, 360); },
            [&] {
              EXPECT_EQ((rect{50, 60, 550, 420}), frame.window_rect());
              EXPECT_TRUE(seen_size(500, 360));
              EXPECT_TRUE(qel_test::save_screenshot(top, QEL_SCREENSHOT_DIR, "geometry_moved"));
              frame.centre();
            })
      .when([&] { return frame.window_rect().left == area.left + (area.width() - 500) / 2; },
            [&] {
              // Only left was waited for, so top is the real check here. In a 1280 x 1024 work
              // area at 0,0 the frame lands at left 390 and top 332.
              EXPECT_EQ(area.top + (area.height() - 360) / 2, frame.window_rect().top);
              frame.set_topmost();
              EXPECT_TRUE(top->HasFlag(wxSTAY_ON_TOP));
              frame.set_topmost(false);
              EXPECT_FALSE(top->HasFlag(wxSTAY_ON_TOP));
              EXPECT_FALSE(frame.topmost());
              // Only asked: maximised once the window manager did it (a
              // bare X server has none, so it never does).
              frame.maximise();
              EXPECT_EQ(window_state::normal, frame.state());
            })
      .then(100,
            [&] {
              frame.restore();
              EXPECT_EQ(window_state::normal, frame.state());
              frame.minimise();
              // Minimised is expected at once, in the same step as the request, whereas maximise
              // above leaves the state normal.
              EXPECT_EQ(window_state::minimised, frame.state());
            })
      .then(100,
            [&] {
              // Starts from the minimised state of the step before, so this order of steps
              // matters.
              frame.show_normal();
              EXPECT_EQ(window_state::normal, frame.state());
              EXPECT_TRUE(top->IsShown());
              frame.set_full_screen(true);
              EXPECT_TRUE(frame.full_screen());
            })
      .then(100,
            [&] {
              frame.set_full_screen(false);
              EXPECT_FALSE(frame.full_screen());
              frame.raise();
              // The new size, 600 x 400, differs from the earlier 500 x 360, so an old entry in
              // sizes cannot satisfy the last condition.
              frame.move(rect{20, 30, 620, 430});
            })
      .when([&] { return seen_size(600, 400); }, [&] { app().quit(0); });
  script.start();
  // Blocks until the last step calls quit, so the checks below see the final geometry.
  app().run();
  EXPECT_TRUE(seen_size(600, 400));
  EXPECT_EQ((rect{20, 30, 620, 430}), frame.window_rect());
  // The frame goes before the style, because it was attached to that skin.
  frame.destroy();
  platform::skin::ReleaseStyle(skin);
}

// The child panel has the keyboard, yet the frame must record each key, in order.
TEST_F(WindowGui, KeysReachTheFrameBeforeTheFocusedControl) {
  qel_test::drag_frame frame;
  ASSERT_TRUE(frame.create_frame(L"keys"));
  window focused;  // a panel, which takes the keyboard
  ASSERT_TRUE(focused.create_child(frame, 5));
  frame.move(rect{40, 40, 240, 140});
  frame.show(true);
  qel_test::gui_script script;
  script
      // Mapped: keys sent before would go to whatever was under the pointer.
      .when([&] { return qel_test::on_screen(wx_backend::native(frame.handle())); },
            [&] {
              // A bare X server gives the keyboard to the window under the pointer.
              qel_test::point_at(wx_backend::native(frame.handle()));
              frame.raise();
              // Raised after the frame, so that the child and not the frame is the last to ask for
              // the keyboard.
              focused.raise();
            })
      .then(200,
            [&] {
              wxUIActionSimulator user;
              user.Char(WXK_TAB);
              user.Char(WXK_RETURN);
              user.Char('a');
              user.Char(WXK_ESCAPE);
            })
      .when([&] { return frame.keys.size() >= 4; }, [&] { app().quit(0); });
  script.start();
  app().run();
  // Comparing the whole vector also catches doubled or extra keys, which the >= 4 condition lets
  // through. The typed 'a' is recorded as 'A', since virtual key codes name letters by their
  // capital.
  EXPECT_EQ((std::vector<unsigned>{VK_TAB, VK_RETURN, 'A', VK_ESCAPE}), frame.keys);
  // Escape counts twice over: as the fourth key and as one escape.
  EXPECT_EQ(1, frame.escapes);
  focused.destroy();
  frame.destroy();
}

}  // namespace
