// The test skin's window as real widgets: model changes made on another
// thread appear, hosted windows sit in their placeholder, real clicks come
// back as toolkit events.
#include "platform/skin/toolkit.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/gui/gui_support.h"

#include <wx/control.h>
#include <wx/textctrl.h>

#include <thread>
#include <vector>

namespace {

using namespace platform::skin;
using platform::ui::LRESULT;

// Stands in for the program's main window: it keeps the toolkit events that the skin posts to its
// frame, so the test can wait for them by count and then check their order. Messages of other
// kinds are ignored, and every message is answered with 0.
class event_frame : public platform::ui::window {
 public:
  // The control's name and a copy of its record, in order of arrival; the copy stays valid after
  // the message's own record is gone.
  std::vector<std::pair<std::wstring, event_record>> events;

 protected:
  LRESULT on_message(platform::ui::message& m) override {
    if (m.id == UM_DULIB_EVENT) {
      const auto* record = reinterpret_cast<const event_record*>(m.lparam);
      // Moving the simulated mouse to its target raises pointer events in numbers the test can't
      // predict. Left in, they would satisfy the script's waits for one and two events before the
      // clicks had arrived.
      if (record->code != pointer_move && record->code != pointer_enter && record->code != pointer_leave &&
          record->code != list_pointer_enter) {
        events.emplace_back(control::from_word(m.wparam).name(), *record);
      }
    }
    return 0;
  }
};

// On the screen where wxWidgets put it: a click there hits it.
bool clickable(wxWindow* w) { return qel_test::on_screen(w) && qel_test::placed(w); }

// Gives an empty text for null or for a window that is no wxControl, so a missing widget fails the
// comparison instead of crashing.
std::wstring label_of(wxWindow* w) {
  auto* c = dynamic_cast<wxControl*>(w);
  return c ? c->GetLabelText().ToStdWstring() : L"";
}

using SkinGui = qel_test::wx_ui;

TEST_F(SkinGui, ModelChangesShowAndRealClicksComeBack) {
  const skin_handle skin = LoadStyleW(qel_test::test_skin_config().c_str());
  ASSERT_NE(0u, skin);
  event_frame frame;
  ASSERT_TRUE(frame.create_frame(L"skin test"));
  ASSERT_EQ(1, WindowManager_Attach(skin, frame.handle(), L"test_window"));
  platform::ui::rich_edit hosted;
  ASSERT_TRUE(hosted.create(frame, 7, platform::ui::rich_edit::multi_line));
  hosted.replace_selection(L"hosted text box");
  ASSERT_TRUE(GetPluginByName(frame.handle(), L"test_host").host_window(hosted.handle()));
  frame.show(true);

  const control list = GetPluginByName(frame.handle(), L"test_list");
  const control templ = GetPluginByName(frame.handle(), L"test_item_template");
  std::vector<control> items(3);
  // The main thread is blocked in join and runs no event loop meanwhile, so these calls must not
  // wait for it. The join also makes the handles written to items safe to read afterwards.
  std::thread request_thread([&] {
    for (int i = 0; i < 3; ++i) {
      items[i] = Plugin_Clone(templ, list, L"item_", i);
      // An item's first child is its button, clicked further down; the sibling after it carries
      // the label.
      items[i].first_child().next_sibling().set_text(L"标题 " + std::to_wstring(i));
      Plugin_SetVisible(items[i], 1);
    }
    Plugin_Delete(items[1]);
    list.relayout();
    GetPluginByName(frame.handle(), L"test_label").set_text(L"state_wait");
  });
  request_thread.join();

  qel_test::gui_script script;
  script
      .when([&] { return presenter->native(items[2]) && presenter->native(items[2])->IsShownOnScreen(); },
            [&] {
              EXPECT_EQ(L"state_wait", label_of(presenter->native(GetPluginByName(frame.handle(), L"test_label"))));
              wxWindow* first = presenter->native(items[0]);
              ASSERT_NE(nullptr, first);
              EXPECT_TRUE(first->IsShown());
              EXPECT_EQ(L"标题 0", label_of(presenter->native(items[0].first_child().next_sibling())));
              EXPECT_EQ(nullptr, presenter->native(items[1]));
              // One item width in: with item 1 deleted, item 2 takes the second slot, x = 1 * 180,
              // and no gap is left.
              EXPECT_EQ(wxRect(180, 0, 180, 30), presenter->native(items[2])->GetRect());
              wxWindow* box = platform::ui::wx_backend::native(hosted.handle());
              EXPECT_EQ(presenter->native(GetPluginByName(frame.handle(), L"test_host")), box->GetParent());
            })
      .then(200,
            [&] {
              EXPECT_TRUE(qel_test::save_screenshot(platform::ui::wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR, "skin_test_window"));
            })
      .when([&] { return clickable(presenter->native(items[2].first_child())); },
            [&] { qel_test::click_on(presenter->native(items[2].first_child())); })
      .when([&] {
              // Waiting for the first click's event fixes the order that events[0] and events[1]
              // are checked in.
              return frame.events.size() >= 1 &&
                     clickable(presenter->native(GetPluginByName(frame.handle(), L"test_check")));
            },
            [&] { qel_test::click_on(presenter->native(GetPluginByName(frame.handle(), L"test_check"))); })
      .when([&] { return frame.events.size() >= 2; }, [&] { app().quit(0); });
  script.start();
  app().run();

  // A button inside an item gives its own click only.
  ASSERT_EQ(2u, frame.events.size());
  // The clone's index, 2, is added to the names of its children too, which tells equal buttons
  // apart.
  EXPECT_EQ(L"test_item_button_2", frame.events[0].first);
  EXPECT_EQ(clicked, frame.events[0].second.code);
  EXPECT_EQ(L"test_check", frame.events[1].first);
  EXPECT_EQ(check_toggled, frame.events[1].second.code);
  EXPECT_EQ(0, GetPluginByName(frame.handle(), L"test_check").check());

  // Reverse order of the setup: the text box is a native child inside the frame, and the frame is
  // attached to the skin.
  hosted.destroy();
  frame.destroy();
  ReleaseStyle(skin);
}

}  // namespace
