// The frame's pre-translation of the pointer with real input: a press, a
// move and a release over a skin button or a hosted native drag the frame
// and click nothing; a press and release without a move is the control's.
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/ui/wx/wx_native.h"
#include "tests/platform/drag_frame.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/gui/gui_support.h"

#include <wx/button.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace {

using namespace platform::ui;
using platform::skin::control;
using platform::skin::skin_handle;

// A hosted native button that counts its own clicks.
class native_button : public window, public wx_native_source {
 public:
  int clicks = 0;
  ~native_button() override { destroy(); }
  wxWindow* make_native(wxWindow* parent, int id) override {
    auto* button = new wxButton(parent, id, "native");
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicks; });
    return button;
  }
};

std::size_t count(const std::vector<pointer_action>& seen, pointer_action a) {
  return static_cast<std::size_t>(std::count(seen.begin(), seen.end(), a));
}

using PointerGui = qel_test::wx_ui;

TEST_F(PointerGui, ADragOverAControlMovesTheFrameAndAStillClickReachesIt) {
  const skin_handle skin = platform::skin::LoadStyleW(qel_test::test_skin_config().c_str());
  ASSERT_NE(0u, skin);
  qel_test::drag_frame frame;
  ASSERT_TRUE(frame.create_frame(L"pointer", true));
  ASSERT_EQ(1, platform::skin::WindowManager_Attach(skin, frame.handle(), L"test_window"));
  native_button hosted;
  ASSERT_TRUE(hosted.create_child(frame, 8));
  ASSERT_TRUE(platform::skin::GetPluginByName(frame.handle(), L"test_host").host_window(hosted.handle()));
  frame.move(rect{100, 100, 500, 400});
  frame.show(true);

  wxWindow* button = nullptr;
  wxWindow* native = nullptr;
  rect before, after_first;
  std::size_t drag_events = 0;
  // Press, move by (30, 20) in steps, release: the frame's drag.
  auto drag_over = [](wxWindow* w) {
    wxUIActionSimulator user;
    const wxRect r = w->GetScreenRect();
    const int x = r.GetLeft() + r.GetWidth() / 2, y = r.GetTop() + r.GetHeight() / 2;
    user.MouseMove(x, y);
    user.MouseDown();
    for (int step = 1; step <= 3; ++step) user.MouseMove(x + 10 * step, y + 7 * step - (step == 3 ? 1 : 0));
    user.MouseUp();
  };
  qel_test::gui_script script;
  script
      // Both on the screen where wxWidgets put them: a press there hits them.
      .when([&] {
              button = presenter->native(platform::skin::GetPluginByName(frame.handle(), L"test_button"));
              native = wx_backend::native(hosted.handle());
              return qel_test::on_screen(button) && qel_test::placed(button) && qel_test::on_screen(native) &&
                     qel_test::placed(native);
            },
            [&] {
              before = frame.window_rect();
              drag_over(button);
            })
      .when([&] { return count(frame.seen, pointer_action::left_up) >= 1 && frame.window_rect().left == before.left + 30; },
            [&] {
              after_first = frame.window_rect();
              drag_events = frame.events.size();
              qel_test::click_on(button);
            })
      .when([&] { return frame.events.size() > drag_events; },
            [&] {
              EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR,
                                                    "pointer_dragged"));
              drag_over(native);
            })
      .when([&] { return count(frame.seen, pointer_action::left_up) >= 3; },
            [&] { qel_test::click_on(native); })
      .when([&] { return hosted.clicks > 0; }, [&] { app().quit(0); });
  script.start();
  app().run();

  // The first drag moved the frame and clicked nothing.
  EXPECT_EQ(before.left + 30, after_first.left);
  EXPECT_EQ(before.top + 20, after_first.top);
  EXPECT_EQ(0u, drag_events);
  // The still click reached the button.
  ASSERT_EQ(1u, frame.events.size());
  EXPECT_EQ(L"test_button", frame.events[0].name);
  EXPECT_EQ(platform::skin::clicked, frame.events[0].code);
  // Over the hosted native: the frame saw it all first, the drag's release
  // never reached the native, the still click did.
  EXPECT_EQ(4u, count(frame.seen, pointer_action::left_down));
  EXPECT_EQ(4u, count(frame.seen, pointer_action::left_up));
  EXPECT_GE(count(frame.seen, pointer_action::move), 6u);
  EXPECT_EQ(before.left + 60, frame.window_rect().left);
  EXPECT_EQ(1, hosted.clicks);

  hosted.destroy();
  frame.destroy();
  platform::skin::ReleaseStyle(skin);
}

}  // namespace
