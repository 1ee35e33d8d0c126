// The real-input half of the back ends' parity table (skin_parity_test.cpp
// holds the headless half), real scrolling, and typed text in a hosted
// single-line rich-edit box. wxUIActionSimulator has no wheel: the wheel
// is turned through XTest. GTK's trough click moves the thumb to the
// pointer; a shift-click steps a page.
#include "platform/skin/toolkit.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/platform/drag_frame.h"
#include "tests/platform/parity_cases.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/gui/gui_support.h"

#include <wx/eventfilter.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace {

using namespace platform::skin;
using qel_test::user_action;

// On the screen where wxWidgets put it: a click there hits it.
bool clickable(wxWindow* w) { return qel_test::on_screen(w) && qel_test::placed(w); }

// Whether the X server has the pointer over the window, so that a wheel
// turned from another connection goes to it.
bool pointer_over(wxWindow* w) {
  const platform::ui::point at = platform::ui::cursor_pos();
  return w->GetScreenRect().Contains(at.x, at.y);
}

// Counts the wheel's turns wxWidgets has been given: a turn is handled once
// counted and its dispatch is over.
class wheel_count : public wxEventFilter {
 public:
  wheel_count() { wxEvtHandler::AddFilter(this); }
  ~wheel_count() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& e) override {
    if (e.GetEventType() == wxEVT_MOUSEWHEEL) ++turns;
    return Event_Skip;
  }
  int turns = 0;
};

// A frame that also keeps its children's notifications.
class parity_frame : public qel_test::drag_frame {
 public:
  std::vector<unsigned> notifications;

 protected:
  platform::ui::LRESULT on_message(platform::ui::message& m) override {
    if (m.id == platform::ui::WM_COMMAND) notifications.push_back(static_cast<unsigned>(m.wparam >> 16));
    return drag_frame::on_message(m);
  }
};

class ParityGui : public qel_test::wx_ui {
 protected:
  void SetUp() override {
    wx_ui::SetUp();
    skin = LoadStyleW(qel_test::test_skin_config().c_str());
    ASSERT_NE(0u, skin);
    ASSERT_TRUE(frame.create_frame(L"parity"));
    ASSERT_EQ(1, WindowManager_Attach(skin, frame.handle(), L"parity_window"));
    item = qel_test::fill_parity_window(frame.handle());
    frame.move(platform::ui::rect{30, 30, 450, 350});
    frame.show(true);
  }
  void TearDown() override {
    frame.destroy();
    ReleaseStyle(skin);
    wx_ui::TearDown();
  }
  control find(const wchar_t* name) { return GetPluginByName(frame.handle(), name); }
  wxWindow* native(const wchar_t* name) { return presenter->native(find(name)); }
  bool shown() {
    return qel_test::on_screen(platform::ui::wx_backend::native(frame.handle())) && clickable(native(L"parity_item_1"));
  }
  // Whether the screen shows the scroll bar's trough, not its thumb, at that
  // height of the bar, as it does at the bar's middle with the thumb at the
  // top: GTK moves the thumb the bar was given on its next layout, and a
  // click there before would take the thumb.
  bool trough_at(int y) {
    wxWindow* bar = native(L"parity_scrollbar");
    const int x = bar->GetSize().GetWidth() / 2, middle = bar->GetSize().GetHeight() / 2;
    return qel_test::screen_colour(bar, wxPoint(x, y)) == qel_test::screen_colour(bar, wxPoint(x, middle));
  }

  skin_handle skin = 0;
  parity_frame frame;
  control item;
};

TEST_F(ParityGui, RealInputGivesTheTablesEvents) {
  const auto cases = qel_test::parity_cases();
  std::vector<std::vector<qel_test::drag_frame::event>> seen(cases.size());
  auto act = [&](const qel_test::parity_case& c) {
    wxWindow* w = native(c.control);
    ASSERT_NE(nullptr, w) << c.control;
    wxUIActionSimulator user;
    switch (c.action) {
      case user_action::click: {
        // Near the left edge: a check box's box, a button's face.
        const wxRect r = w->GetScreenRect();
        user.MouseMove(r.x + std::min(10, r.width / 2), r.y + r.height / 2);
        user.MouseClick();
        break;
      }
      case user_action::double_click:
        qel_test::point_at(w);
        user.MouseDblClick();
        break;
      case user_action::choose_second:
        // GTK's choice pops up its list with the chosen item under the pointer.
        qel_test::click_on(w);
        break;
      case user_action::type_x:
        qel_test::click_on(w);
        user.Char('x');
        break;
      case user_action::resize_list:
        find(c.control).set_size(300, 150);
        break;
      case user_action::step_right:
        w->SetFocus();
        user.Char(WXK_RIGHT);
        break;
    }
  };
  qel_test::gui_script script;
  script.when([&] { return shown(); }, [&] {
    EXPECT_TRUE(qel_test::save_screenshot(platform::ui::wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR,
                                          "parity_window"));
  });
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // A double click stands apart from the click before, which it would join.
    const int pause = cases[i].action == user_action::double_click ? 700 : 150;
    script.then(pause, [] {})
        .when([&, i] { return cases[i].action == user_action::resize_list || clickable(native(cases[i].control)); },
              [&, i] {
                frame.events.clear();
                act(cases[i]);
              });
    if (cases[i].action == user_action::choose_second) {
      // The list is open: one item down, then take it.
      script.when([&, i] { return qel_test::popup_shown(native(cases[i].control)); },
                  [] {
                    wxUIActionSimulator user;
                    user.Char(WXK_DOWN);
                    user.Char(WXK_RETURN);
                  });
    }
    script.when([&, i] { return frame.events.size() >= cases[i].events.size(); }, [] {});
    // Late events of the same action count too.
    script.then(150, [&, i] { seen[i] = frame.events; });
  }
  script.then(10, [&] { app().quit(0); });
  script.start();
  app().run();

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    ASSERT_EQ(c.events.size(), seen[i].size()) << c.control;
    for (std::size_t k = 0; k < c.events.size(); ++k) {
      EXPECT_EQ(c.events[k].source, seen[i][k].name) << c.control;
      EXPECT_EQ(c.events[k].code, seen[i][k].code) << c.control;
      EXPECT_EQ(c.events[k].arg1, seen[i][k].arg1) << c.control;
      if (c.events[k].item_as_arg2) {
        EXPECT_EQ(static_cast<std::intptr_t>(item.word()), seen[i][k].arg2);
      }
    }
  }
  EXPECT_EQ(30u, find(L"parity_choice").chosen_data());
  EXPECT_EQ(1, find(L"parity_radio_b").check());
  EXPECT_EQ(0, find(L"parity_radio_a").check());
  EXPECT_EQ(L"x", find(L"parity_edit").text());
  EXPECT_FALSE(native(L"parity_page_a")->IsShown());
  EXPECT_TRUE(native(L"parity_page_b")->IsShown());
  EXPECT_EQ(1, find(L"parity_item_check_1").check());
  EXPECT_EQ(1, find(L"parity_slider").scroll_pos());
}

TEST_F(ParityGui, TypedTextReachesAHostedSingleLineBox) {
  platform::ui::rich_edit box;
  ASSERT_TRUE(box.create(frame, 163, 0));
  box.set_limit(5);
  ASSERT_TRUE(find(L"parity_host").host_window(box.handle()));
  qel_test::gui_script script;
  script
      .when([&] { return shown() && platform::ui::wx_backend::native(box.handle())->GetParent() == native(L"parity_host"); },
            [&] { qel_test::click_on(platform::ui::wx_backend::native(box.handle())); })
      // Typing waits for the focus: on a loaded machine the click's focus can
      // come after keys sent at once, and they would go elsewhere.
      .when([&] { return !frame.notifications.empty(); }, [] { wxUIActionSimulator().Text("abcdefgh"); })
      .then(300, [] { wxUIActionSimulator().Char(WXK_RETURN); })
      .when([&] { return frame.notifications.size() >= 2; }, [&] {
        EXPECT_TRUE(qel_test::save_screenshot(platform::ui::wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR,
                                              "typed_text"));
        app().quit(0);
      });
  script.start();
  app().run();
  EXPECT_EQ(L"abcde", box.text());
  EXPECT_EQ((std::vector<unsigned>{platform::ui::rich_edit::focus_gained, platform::ui::rich_edit::enter_pressed}),
            frame.notifications);
  box.destroy();
}

TEST_F(ParityGui, RealScrollingReportsTheEndOncePerGesture) {
  const control bar = find(L"parity_scrollbar");
  auto ends = [&] {
    int n = 0;
    for (const auto& e : frame.events) n += e.code == scrolled && e.arg1 == to_end ? 1 : 0;
    return n;
  };
  auto pages = [&] {
    int n = 0;
    for (const auto& e : frame.events) n += e.code == scrolled && e.arg1 == page_down ? 1 : 0;
    return n;
  };
  int drag_ends = -1, trough_ends = -1, list_wheel_ends = -1, list_wheel_pos = -1, bar_wheel_ends = -1;
  int page_steps = -1, page_ends = -1, page_pos = -1;
  wxRect r;
  wheel_count wheel;
  qel_test::gui_script script;
  script
      .when([&] { return shown() && clickable(native(L"parity_scrollbar")); },
            [&] {
              frame.events.clear();
              r = native(L"parity_scrollbar")->GetScreenRect();
              // Drag the thumb from the top to the bottom.
              wxUIActionSimulator user;
              user.MouseMove(r.x + r.width / 2, r.y + 6);
              user.MouseDown();
              for (int y = r.y + 20; y < r.y + r.height + 20; y += 20) user.MouseMove(r.x + r.width / 2, y);
              user.MouseUp();
            })
      .when([&] { return ends() >= 1; },
            [&] {
              drag_ends = ends();
              frame.events.clear();
              bar.set_scroll_pos(0);
            })
      .when([&] { return trough_at(r.height - 3); },
            [&] {
              // A click into the trough near the bottom.
              wxUIActionSimulator user;
              user.MouseMove(r.x + r.width / 2, r.y + r.height - 3);
              user.MouseClick();
            })
      .when([&] { return ends() >= 1; },
            [&] {
              trough_ends = ends();
              frame.events.clear();
              // The wheel over the list, one turn short of the end (its item
              // follows the bar out of sight).
              bar.set_scroll_pos(98);
              qel_test::point_at(native(L"parity_list"));
            })
      .when([&] { return pointer_over(native(L"parity_list")); }, [&] { ASSERT_TRUE(qel_test::turn_wheel(1)); })
      .when([&] { return ends() >= 1; },
            [&] {
              list_wheel_ends = ends();
              list_wheel_pos = bar.scroll_pos();
              frame.events.clear();
              // The wheel over the bar itself, turned past the end.
              bar.set_scroll_pos(95);
              qel_test::point_at(native(L"parity_scrollbar"));
            })
      .when([&] { return pointer_over(native(L"parity_scrollbar")); },
            [&] {
              wheel.turns = 0;
              ASSERT_TRUE(qel_test::turn_wheel(8));
            })
      // Every turn handled: one left over would scroll the bar again.
      .when([&] { return ends() >= 1 && wheel.turns >= 8; },
            [&] {
              bar_wheel_ends = ends();
              frame.events.clear();
              bar.set_scroll_pos(0);
            })
      .when([&] { return trough_at(r.height - 20); }, [&] {
        // GTK's shift-click into the trough steps a page (a plain one warps).
        wxUIActionSimulator user;
        user.KeyDown(WXK_SHIFT);
        user.MouseMove(r.x + r.width / 2, r.y + r.height - 20);
        user.MouseClick();
        user.KeyUp(WXK_SHIFT);
      })

      .when([&] { return pages() >= 1; },
            [&] {
              page_steps = pages();
              page_ends = ends();
              page_pos = bar.scroll_pos();
              app().quit(0);
            });
  script.start();
  app().run();
  EXPECT_EQ(1, drag_ends);
  EXPECT_EQ(1, trough_ends);
  EXPECT_EQ(1, list_wheel_ends);
  EXPECT_EQ(100, list_wheel_pos);
  EXPECT_EQ(1, bar_wheel_ends);
  EXPECT_EQ(1, page_steps);
  EXPECT_EQ(0, page_ends);
  EXPECT_EQ(scroll_page(bar), page_pos);
}

}  // namespace
