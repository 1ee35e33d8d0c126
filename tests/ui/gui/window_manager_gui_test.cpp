// The main frame's window states on a display of its own, with real clicks
// and a real drag on the caption:
// - under a window manager that honours size hints (openbox): "sys_max"
//   maximises, the compact window is 360 x 202 (its picture once it is
//   mapped at that size and its page drawn), the normal window is back at
//   801 x 539 and no longer maximised, and its caption drags again;
// - without a window manager (a bare X server) a maximise is refused: the
//   frame does not count itself maximised, "sys_max" says so, and the
//   caption drags.
#include "client/ui/frame/main_frame.h"
#include "platform/movie/fake_movie_host.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/ui/gui/frame_setup.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/own_display_frame.h"
#include "tests/ui/gui/window_manager.h"

#include <boost/filesystem/operations.hpp>
#include <wx/event.h>
#include <wx/window.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;
using platform::ui::rect;
using platform::ui::window_state;
using platform::ui::wx_backend;

using qel_test::window_manager_runs;

class WindowManagerGui : public qel_test::own_display_frame {
 protected:
  void SetUp() override {
    qel_test::own_display_frame::SetUp();
    if (!set_up()) return;
    parts.make_movie_host = [this](platform::web::web_view*) {
      auto host = std::make_unique<platform::movie::fake_movie_host>();
      movie = host.get();
      return host;
    };
  }

  void start_window_manager() {
    ASSERT_TRUE(manager.start()) << "openbox is missing: scripts/install-deps.sh installs it";
  }

  platform::movie::fake_movie_host* movie = nullptr;
};

TEST_F(WindowManagerGui, MaximisedThenCompactThenBackGivesTheSizesAndTheCaptionDrags) {
  start_window_manager();
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  ASSERT_TRUE(frame.CreatePlayer());  // as the first play makes it
  wxWindow* native = wx_backend::native(frame.handle());
  const control sys_max = platform::skin::GetPluginByName(frame.handle(), L"sys_max");
  ASSERT_TRUE(sys_max);
  wxWindow* page = presenter->native(platform::skin::GetPluginByName(frame.handle(), L"main_tabpage_layout"));
  ASSERT_NE(nullptr, page);
  wxWindow* caption = presenter->native(platform::skin::GetPluginByName(frame.handle(), L"main_caption"));
  ASSERT_NE(nullptr, caption);
  // The page fills the compact window: once GTK has painted it at that size,
  // the compact window is drawn.
  const wxSize compact_size(360, 202);
  bool page_drawn_compact = false;
  page->Bind(wxEVT_PAINT, [&](wxPaintEvent& paint) {
    if (page->GetSize() == compact_size && qel_test::placed(page)) page_drawn_compact = true;
    paint.Skip();
  });
  const rect screen = platform::ui::work_area();
  rect maximised, compact, normal, before_drag;
  std::wstring tip_maximised;
  qel_test::gui_script script;
  script.when([&] {
                return window_manager_runs() && qel_test::at_its_place(native) &&
                       qel_test::placed(presenter->native(sys_max));
              },
              [&] { qel_test::click_on(presenter->native(sys_max)); })
      .when([&] { return frame.state() == window_state::maximised && frame.window_rect().width() == screen.width(); },
            [&] {
              maximised = frame.window_rect();
              tip_maximised = sys_max.tip();
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_manager_maximised"));
              movie->command("hideBorader");
            })
      .when([&] {
              return frame.window_rect().width() == 360 && frame.window_rect().height() == 202 &&
                     native->GetSize() == compact_size && qel_test::at_its_place(native) && page_drawn_compact;
            },
            [&] {
              compact = frame.window_rect();
              EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "window_manager_compact"));
              movie->command("showBorader");
            })
      // The drag starts on the caption once the window manager has put the
      // normal window at its place and the caption is back on it.
      .when([&] {
              return frame.window_rect().width() == 801 && frame.window_rect().height() == 539 &&
                     qel_test::at_its_place(native) && qel_test::on_screen(caption) && qel_test::placed(caption);
            },
            [&] {
              normal = frame.window_rect();
              EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "window_manager_normal"));
              before_drag = normal;
              qel_test::drag_caption(before_drag);
            })
      .when([&] { return qel_test::moved_by_drag(frame, before_drag); }, [&] { app().quit(0); });
  script.start();
  app().run();

  EXPECT_EQ(screen.width(), maximised.width());
  EXPECT_EQ(L"还原", tip_maximised);
  EXPECT_EQ(360, compact.width());
  EXPECT_EQ(202, compact.height());
  EXPECT_EQ(801, normal.width());
  EXPECT_EQ(539, normal.height());
  EXPECT_TRUE(qel_test::moved_by_drag(frame, before_drag));
  EXPECT_EQ(window_state::normal, frame.state());
  EXPECT_EQ(0, sys_max.check());
  EXPECT_EQ(L"最大化", sys_max.tip());
  frame.destroy();
}

TEST_F(WindowManagerGui, WithoutAWindowManagerAMaximiseIsRefusedAndTheCaptionDrags) {
  ASSERT_FALSE(window_manager_runs());
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  ASSERT_TRUE(frame.CreatePlayer());  // as the first play makes it
  wxWindow* native = wx_backend::native(frame.handle());
  const control sys_max = platform::skin::GetPluginByName(frame.handle(), L"sys_max");
  ASSERT_TRUE(sys_max);
  rect before_drag;
  qel_test::gui_script script;
  script.when([&] { return native->IsShownOnScreen(); }, [&] { qel_test::click_on(presenter->native(sys_max)); })
      .when([&] { return frame.last_event_row() == 2; }, [] {})
      // A maximise, were it carried out, would show by now; the caption's
      // drag needs the frame where the X server has it.
      .then(300, [] {})
      .when([&] { return qel_test::at_its_place(native); },
            [&] {
              EXPECT_EQ(window_state::normal, frame.state());
              EXPECT_EQ(0, sys_max.check());
              EXPECT_EQ(L"最大化", sys_max.tip());
              before_drag = frame.window_rect();
              qel_test::drag_caption(before_drag);
            })
      .when([&] { return qel_test::moved_by_drag(frame, before_drag); }, [&] { app().quit(0); });
  script.start();
  app().run();
  EXPECT_TRUE(qel_test::moved_by_drag(frame, before_drag));
  frame.destroy();
}

}  // namespace
