// The headless half of the back ends' parity table (the other half drives
// real widgets in gui/parity_gui_test.cpp): each user action on a control
// gives the same toolkit events, in the same order.
#include "platform/skin/toolkit.h"
#include "tests/platform/drag_frame.h"
#include "tests/platform/parity_cases.h"
#include "tests/platform/skin_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::skin;
using qel_test::user_action;

class SkinParity : public qel_test::headless_ui {
 protected:
  void SetUp() override {
    skin = LoadStyleW(qel_test::test_skin_config().c_str());
    ASSERT_NE(0u, skin);
    ASSERT_TRUE(frame.create_frame(L"parity"));
    ASSERT_EQ(1, WindowManager_Attach(skin, frame.handle(), L"parity_window"));
    item = qel_test::fill_parity_window(frame.handle());
  }
  void TearDown() override {
    frame.destroy();
    ReleaseStyle(skin);
  }
  control find(const wchar_t* name) { return GetPluginByName(frame.handle(), name); }

  skin_handle skin = 0;
  qel_test::drag_frame frame;
  control item;
};

TEST_F(SkinParity, EachActionGivesItsEventsInOrder) {
  for (const qel_test::parity_case& c : qel_test::parity_cases()) {
    frame.events.clear();
    const control target = find(c.control);
    ASSERT_TRUE(target) << c.control;
    switch (c.action) {
      case user_action::click:
        click(target);
        break;
      case user_action::double_click:
        click(target);  // as the first press of a double click
        double_click(target);
        break;
      case user_action::choose_second:
        choose(target, 1);
        break;
      case user_action::type_x:
        click(target);
        edit_text(target, target.text() + L"x");
        break;
      case user_action::resize_list:
        target.set_size(300, 150);
        break;
      case user_action::step_right:
        slide(target, target.scroll_pos() + 1);
        break;
    }
    ASSERT_EQ(c.events.size(), frame.events.size()) << c.control;
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      EXPECT_EQ(c.events[i].source, frame.events[i].name) << c.control;
      EXPECT_EQ(c.events[i].code, frame.events[i].code) << c.control;
      EXPECT_EQ(c.events[i].arg1, frame.events[i].arg1) << c.control;
      if (c.events[i].item_as_arg2) {
        EXPECT_EQ(static_cast<std::intptr_t>(item.word()), frame.events[i].arg2);
      }
    }
  }
  // What the actions left in the model.
  EXPECT_EQ(30u, find(L"parity_choice").chosen_data());
  EXPECT_EQ(L"thirty", find(L"parity_choice").chosen_text());
  EXPECT_EQ(0, find(L"parity_radio_a").check());
  EXPECT_EQ(1, find(L"parity_radio_b").check());
  EXPECT_EQ(L"x", find(L"parity_edit").text());
  EXPECT_EQ(8u, find(L"parity_tab_b").state());
  EXPECT_EQ(0u, find(L"parity_tab_a").state());
  EXPECT_EQ(1, Plugin_IsVisible(find(L"parity_page_b")));
  EXPECT_EQ(0, Plugin_IsVisible(find(L"parity_page_a")));
  EXPECT_EQ(1, find(L"parity_item_check_1").check());
  EXPECT_EQ(1, find(L"parity_slider").scroll_pos());
}

TEST_F(SkinParity, ChoiceItemsKeepTextAndData) {
  const control choice = find(L"parity_choice");
  EXPECT_EQ(2, choice.item_total());  // one from the skin file, one added
  EXPECT_EQ(-1, choice.chosen_item());
  EXPECT_EQ(0u, choice.chosen_data());
  EXPECT_TRUE(choice.select_data(30));
  EXPECT_EQ(1, choice.chosen_item());
  EXPECT_TRUE(choice.select_text(L"fifteen"));
  EXPECT_EQ(L"fifteen", choice.chosen_text());
  EXPECT_FALSE(choice.select_text(L"none"));
  EXPECT_FALSE(choice.select_item(7));
  EXPECT_EQ(0, choice.chosen_item());
  EXPECT_EQ(0, choose(choice, 5));  // no such item: nothing raised
  choice.clear_items();
  EXPECT_EQ(0, choice.item_total());
  EXPECT_EQ(L"", choice.chosen_text());
  EXPECT_TRUE(frame.events.empty());
}

TEST_F(SkinParity, ScrollingToTheEndReportsItOncePerGesture) {
  const control bar = find(L"parity_scrollbar");  // range 100, page 10
  auto actions = [&] {
    std::vector<std::intptr_t> out;
    for (const auto& e : frame.events) out.push_back(e.arg1);
    frame.events.clear();
    return out;
  };
  drag_thumb(bar, 100);
  EXPECT_EQ((std::vector<std::intptr_t>{thumb_track, thumb_release, to_end}), actions());
  scroll(bar, line_down);  // already at the end: nothing new
  EXPECT_EQ((std::vector<std::intptr_t>{line_down}), actions());
  scroll(bar, to_top);
  scroll(bar, page_down);
  EXPECT_EQ((std::vector<std::intptr_t>{to_top, page_down}), actions());
  EXPECT_EQ(10, bar.scroll_pos());
  drag_thumb(bar, 99);
  scroll(bar, line_down);  // one line reaches the end
  EXPECT_EQ((std::vector<std::intptr_t>{thumb_track, thumb_release, line_down, to_end}), actions());

  // The wheel over an item moves the list's bar by its lines.
  bar.set_scroll_pos(98);
  wheel(find(L"parity_item_title_1"), 3);
  EXPECT_EQ((std::vector<std::intptr_t>{line_down, to_end}), actions());
  EXPECT_EQ(100, bar.scroll_pos());
  wheel(find(L"parity_list"), -3);
  EXPECT_EQ((std::vector<std::intptr_t>{line_up}), actions());
  EXPECT_EQ(100 - 3 * wheel_line, bar.scroll_pos());
  // Outside a list it moves nothing.
  EXPECT_EQ(0, wheel(find(L"parity_button"), 3));
  EXPECT_TRUE(actions().empty());
  EXPECT_EQ(100 - 3 * wheel_line, bar.scroll_pos());
}

}  // namespace

// A list moves with its bar however the bar is moved, and a change of its
// content keeps the bar's range and the list's rows in step.
TEST_F(SkinParity, AListFollowsItsBarAndItsContent) {
  const control list = find(L"parity_list");  // 150 high; items 34 high, one a row
  const control bar = find(L"parity_scrollbar");
  const control templ = find(L"parity_item_template");
  std::vector<control> items{item};
  for (int i = 2; i <= 10; ++i) {
    items.push_back(Plugin_Clone(templ, list, L"parity_item_", i));
    Plugin_SetVisible(items.back(), 1);
  }
  // Shown within the list: the item's top and bottom between 0 and 150.
  auto on_screen = [&](control c) { return c.props().bounds.top >= 0 && c.props().bounds.bottom <= list.height(); };

  ASSERT_TRUE(fit_scrollbar(list));
  EXPECT_EQ(340 - 150, bar.scroll_range());
  EXPECT_TRUE(on_screen(items.front()));
  EXPECT_FALSE(on_screen(items.back()));

  drag_thumb(bar, bar.scroll_range());
  EXPECT_EQ(190, list.scroll_pos());
  EXPECT_TRUE(on_screen(items.back()));
  EXPECT_FALSE(on_screen(items.front()));

  wheel(items[9].first_child(), -3);
  EXPECT_EQ(190 - 3 * wheel_line, list.scroll_pos());
  scroll(bar, to_top);
  EXPECT_TRUE(on_screen(items.front()));
  scroll(bar, to_end);
  EXPECT_TRUE(on_screen(items.back()));

  // Laid out for a new size (taller: nothing to scroll; then back) the list
  // shows the rows it showed when the user left it: the end.
  const rect place = list.get_rect();
  const rect parent_place = list.props().bounds;
  list.set_size(parent_place.width(), 400);
  fit_scrollbar(list);
  EXPECT_EQ(0, bar.scroll_range());
  list.set_size(parent_place.width(), parent_place.height());
  fit_scrollbar(list);
  EXPECT_EQ(190, bar.scroll_pos());
  EXPECT_EQ(190, list.scroll_pos());
  EXPECT_TRUE(on_screen(items.back()));
  EXPECT_EQ(place, list.get_rect());

  // Shrinking at the end: the bar's range and the list's place shrink with
  // it, and the last row stays shown.
  for (int i = 0; i < 3; ++i) {
    Plugin_Delete(items.back());
    items.pop_back();
  }
  fit_scrollbar(list);
  EXPECT_EQ(238 - 150, bar.scroll_range());
  EXPECT_EQ(88, bar.scroll_pos());
  EXPECT_EQ(88, list.scroll_pos());
  EXPECT_TRUE(on_screen(items.back()));

  // Growing keeps the place; emptying brings both back to the top.
  const control more = Plugin_Clone(templ, list, L"parity_item_", 11);
  Plugin_SetVisible(more, 1);
  fit_scrollbar(list);
  EXPECT_EQ(272 - 150, bar.scroll_range());
  EXPECT_EQ(88, list.scroll_pos());
  for (const control c : items) Plugin_Delete(c);
  Plugin_Delete(more);
  fit_scrollbar(list);
  EXPECT_EQ(0, bar.scroll_range());
  EXPECT_EQ(0, list.scroll_pos());

  // A control that names no bar is only laid out.
  EXPECT_FALSE(fit_scrollbar(find(L"parity_tabs")));
}
