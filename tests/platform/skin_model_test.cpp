// The skin toolkit without a display: loading skins, finding and changing
// controls, cloning and deleting list items, events, and name patterns.
#include "platform/skin/presenter.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"
#include "tests/platform/skin_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::skin;
using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::message;
using platform::ui::rect;
using platform::ui::WM_USER;

// The tests' own message: lparam carries the word of a control, which may have died by the time
// the message arrives.
constexpr platform::ui::UINT UM_CONTROL = WM_USER + 1034;

// A frame that records the toolkit events it gets and renames a control
// posted to it.
class event_frame : public platform::ui::window {
 public:
  struct seen {
    std::wstring name;
    // A copy, because the message carries only a pointer to the sender's record.
    event_record record;
  };
  std::vector<seen> events;

 protected:
  LRESULT on_message(message& m) override {
    if (m.id == UM_DULIB_EVENT) {
      // For a toolkit event wparam is the word of the control it came from and lparam points to
      // its event_record.
      const control source = control::from_word(m.wparam);
      events.push_back({source.name(), *reinterpret_cast<const event_record*>(m.lparam)});
      return 1;
    }
    if (m.id == UM_CONTROL) control::from_word(static_cast<std::uintptr_t>(m.lparam)).set_text(L"late");
    return 0;
  }
};

using SkinModel = qel_test::test_skin_window<event_frame>;

// A star at the end stands for any rest, even an empty one, so back_* takes both back_17 and
// back_. Without a star the whole name has to match, and case counts.
TEST(MatchString, Patterns) {
  struct row {
    const wchar_t* pattern;
    const wchar_t* name;
    int match;
  } rows[] = {
      {L"voice_button", L"voice_button", 1},
      {L"voice_button", L"voice_button2", 0},
      {L"voice_button", L"voice_butto", 0},
      {L"jinrituijian_buton_back_*", L"jinrituijian_buton_back_17", 1},
      {L"jinrituijian_buton_back_*", L"jinrituijian_buton_back_", 1},
      {L"jinrituijian_buton_back_*", L"jinrituijian_buton_file_17", 0},
      {L"*", L"anything", 1},
      {L"*", L"", 1},
      {L"impnode_template_", L"impnode_template_", 1},
      {L"impnode_template_", L"impnode_template_3", 0},
      {L"a_longer_pattern", L"a_long", 0},
      {L"Voice_button", L"voice_button", 0},
      {L"", L"", 1},
      {L"", L"x", 0},
  };
  for (const row& r : rows) {
    EXPECT_EQ(r.match, MatchString(r.pattern, r.name) ? 1 : 0) << r.pattern << " / " << r.name;
  }
  // A null on either side is no match, unlike two empty strings, which do match.
  EXPECT_EQ(0, MatchString(nullptr, L"x"));
  EXPECT_EQ(0, MatchString(L"x", nullptr));
}

TEST_F(SkinModel, ControlsComeFromTheSkinFile) {
  const properties label = find(L"test_label").props();
  EXPECT_EQ(L"wxStaticText", label.kind);
  EXPECT_EQ(L"state_wait", label.text);  // "__" in the file is one underscore
  EXPECT_EQ(L"a tip", label.tip);
  EXPECT_EQ(L"label_style", label.style);
  EXPECT_EQ((rect{10, 10, 210, 30}), label.bounds);
  EXPECT_EQ(L"OK", find(L"test_button").text());  // a single "_" marks a mnemonic
  EXPECT_EQ(L"选择", find(L"test_check").text());
  EXPECT_EQ(1, find(L"test_check").check());
  EXPECT_EQ(3u, find(L"test_check").state());
  EXPECT_EQ(100, find(L"test_scrollbar").scroll_range());

  // Rectangles are relative to the window; visibility counts the parents.
  const control inner = find(L"test_inner");
  // The page holding this control starts at 200,80 in the window, so its own bounds of 5,5 to
  // 105,25 come out as 205,85 to 305,105.
  EXPECT_EQ((rect{205, 85, 305, 105}), inner.get_rect());
  EXPECT_EQ(0, Plugin_IsVisible(inner));
  // Only the page was hidden; the inner control's own flag was already on, so showing the page is
  // enough.
  Plugin_SetVisible(find(L"test_page"), 1);
  EXPECT_EQ(1, Plugin_IsVisible(inner));

  const control root = find(L"test_window");
  EXPECT_EQ(400, root.width());
  EXPECT_EQ(L"test_label", root.first_child().name());
  EXPECT_EQ(L"test_button", root.first_child().next_sibling().name());
  EXPECT_EQ(root, find(L"test_button").parent());
  EXPECT_FALSE(find(L"no_such_control"));
}

TEST_F(SkinModel, ControlOperationsKeepTheirValues) {
  control c = find(L"test_label");
  c.set_text(L"文本");
  c.set_tip(L"second");
  c.set_style(L"tab_shipingguanli_disable");
  c.set_state(0x3D00);
  c.set_data(0xDEADBEEF);
  c.set_selected(true);
  c.set_pressed(1);
  c.show_image(L"ShipingResObj3", 128, 80);
  // A snapshot: changes made to the control after this line do not show in p.
  const properties p = c.props();
  EXPECT_EQ(L"文本", p.text);
  EXPECT_EQ(L"second", p.tip);
  EXPECT_EQ(L"tab_shipingguanli_disable", p.style);
  EXPECT_EQ(0x3D00u, p.state);
  EXPECT_EQ(0xDEADBEEFu, p.data);
  EXPECT_TRUE(p.selected);
  EXPECT_EQ(L"ShipingResObj3", p.image);
  EXPECT_EQ(128, p.image_width);
  c.reset();
  EXPECT_EQ(0, c.pressed());

  control bar = find(L"test_scrollbar");
  bar.set_scroll_pos(150);
  // The range is 100, so a position of 150 is cut to 100.
  EXPECT_EQ(100, bar.scroll_pos());
  bar.set_scroll_range(40);
  // Shrinking the range pulls the position down with it, from 100 to 40.
  EXPECT_EQ(40, bar.scroll_pos());

  c.set_rect(rect{20, 30, 120, 50});
  EXPECT_EQ((rect{20, 30, 120, 50}), c.get_rect());
  control inner = find(L"test_inner");
  // set_rect takes window coordinates, while bounds count from the parent. With the page at
  // 200,80, the left edge 210 becomes 10 and the bottom 100 becomes 20.
  inner.set_rect(rect{210, 90, 260, 100});
  EXPECT_EQ((rect{10, 10, 60, 20}), inner.props().bounds);
}

TEST_F(SkinModel, ClonedItemsAreFoundByNameAndDeletedOnesDie) {
  control list = find(L"test_list");
  control templ = find(L"test_item_template");
  ASSERT_TRUE(templ);
  // The template itself lives in the list as its first child, kept hidden.
  EXPECT_EQ(templ, list.first_child());

  std::vector<control> items;
  for (int i = 0; i < 3; ++i) {
    // The number is added to the prefix for the item and to the names of the controls inside it,
    // so one number finds the item, its button and its title.
    control item = Plugin_Clone(templ, list, L"test_item_", 10 + i);
    ASSERT_TRUE(item);
    item.first_child().next_sibling().set_text(L"title " + std::to_wstring(i));
    items.push_back(item);
  }
  for (int i = 0; i < 3; ++i) {
    const std::wstring number = std::to_wstring(10 + i);
    control item = find((L"test_item_" + number).c_str());
    EXPECT_EQ(items[i], item);
    EXPECT_EQ(list, item.owner_list());
    control button = find((L"test_item_button_" + number).c_str());
    EXPECT_EQ(item, button.parent());
    EXPECT_EQ(list, button.owner_list());
    EXPECT_EQ(L"title " + std::to_wstring(i), find((L"test_item_title_" + number).c_str()).text());
    EXPECT_EQ(0, Plugin_IsVisible(item));  // born hidden, as the template is
  }
  // Clones go in behind the template, in the order they were made.
  EXPECT_EQ(items[0], templ.next_sibling());

  // A deleted item's handles are dead, now and when they arrive later.
  control gone_title = items[1].first_child().next_sibling();
  // Posted while the title still lives, but delivered only by pump() below, after the delete. The
  // word then has to resolve to a dead control, so the frame's set_text does nothing.
  frame.post(UM_CONTROL, 0, static_cast<LPARAM>(gone_title.word()));
  EXPECT_EQ(1, Plugin_Delete(items[1]));
  EXPECT_FALSE(items[1].alive());
  // Deleting an item takes the controls inside it along.
  EXPECT_FALSE(gone_title.alive());
  ui().pump();
  EXPECT_EQ(L"", gone_title.text());
  gone_title.set_text(L"ignored");
  // A second delete of the same item reports 0.
  EXPECT_EQ(0, Plugin_Delete(items[1]));
  EXPECT_FALSE(find(L"test_item_11"));
  // The neighbours are joined again across the gap.
  EXPECT_EQ(items[2], items[0].next_sibling());
  EXPECT_EQ(L"title 2", find(L"test_item_title_12").text());

  // Only what comes from a top-level object can be cloned.
  EXPECT_FALSE(Plugin_Clone(find(L"test_label"), list, L"x", 1));
}

TEST_F(SkinModel, RelayoutFlowsTheVisibleItems) {
  control list = find(L"test_list");  // 370 wide; items 180 x 30
  control templ = find(L"test_item_template");
  std::vector<control> items;
  for (int i = 0; i < 4; ++i) {
    items.push_back(Plugin_Clone(templ, list, L"item_", i));
    // Item 1 stays hidden and must take up no place in the flow.
    Plugin_SetVisible(items.back(), i == 1 ? 0 : 1);
  }
  list.relayout();
  EXPECT_EQ((rect{0, 0, 180, 30}), items[0].props().bounds);
  // Two items of 180 fit into 370. A third would end at 540, so items[3] starts the second row at
  // 30.
  EXPECT_EQ((rect{180, 0, 360, 30}), items[2].props().bounds);
  EXPECT_EQ((rect{0, 30, 180, 60}), items[3].props().bounds);
  // Two rows of 30, counted without the hidden item.
  EXPECT_EQ(60, list.props().content_height);
  // The range has to be set first, or the position of 20 could be cut to a smaller range.
  list.set_scroll_range(100);
  list.set_scroll_pos(20);
  list.relayout();
  // Scrolling by 20 moves the second row from 30 up to 10.
  EXPECT_EQ((rect{0, 10, 180, 40}), items[3].props().bounds);
}

TEST_F(SkinModel, ClicksReachTheWindowAsToolkitEvents) {
  EXPECT_EQ(1, click(find(L"test_button")));
  EXPECT_EQ(1, click(find(L"test_check")));
  // The box was checked in the skin file, so one click clears it.
  EXPECT_EQ(0, find(L"test_check").check());
  control item = Plugin_Clone(find(L"test_item_template"), find(L"test_list"), L"item_", 1);
  // The chosen item travels as its word in the second argument; the list is the source.
  raise_event(find(L"test_list"), item_chosen, 0, static_cast<std::intptr_t>(item.word()));

  ASSERT_EQ(3u, frame.events.size());
  EXPECT_EQ(L"test_button", frame.events[0].name);
  EXPECT_EQ(clicked, frame.events[0].record.code);
  EXPECT_EQ(L"test_check", frame.events[1].name);
  EXPECT_EQ(check_toggled, frame.events[1].record.code);
  EXPECT_EQ(item_chosen, frame.events[2].record.code);
  EXPECT_EQ(item, control::from_word(static_cast<std::uintptr_t>(frame.events[2].record.arg2)));

  // Hidden or disabled controls take no click; dead ones raise nothing.
  find(L"test_button").set_enabled(false);
  EXPECT_EQ(0, click(find(L"test_button")));
  // test_inner is hidden only through its page, which this test never shows.
  EXPECT_EQ(0, click(find(L"test_inner")));
  Plugin_Delete(item);
  EXPECT_EQ(0, raise_event(item, clicked));
  // Still three, so none of the refused calls reached the frame.
  EXPECT_EQ(3u, frame.events.size());
}

TEST_F(SkinModel, FocusStaysWithinTheWindow) {
  EXPECT_FALSE(GetFocusPlugin(frame.handle()));
  SetFocusPlugin(frame.handle(), find(L"test_button"));
  EXPECT_EQ(find(L"test_button"), GetFocusPlugin(frame.handle()));

  event_frame other;
  ASSERT_TRUE(other.create_frame(L"other"));
  // Attaching the same skin window again gives this frame controls of its own, with the same names
  // as those of the first.
  ASSERT_EQ(1, WindowManager_Attach(skin, other.handle(), L"test_window"));
  SetFocusPlugin(other.handle(), find(L"test_check"));  // a control of another window
  EXPECT_FALSE(GetFocusPlugin(other.handle()));

  control item = Plugin_Clone(find(L"test_item_template"), find(L"test_list"), L"item_", 1);
  SetFocusPlugin(frame.handle(), item);
  // Deleting the control that has the focus leaves the window without one, not with a dead one.
  Plugin_Delete(item);
  EXPECT_FALSE(GetFocusPlugin(frame.handle()));
}

TEST_F(SkinModel, HostingNeedsAPlaceholderAndALiveWindow) {
  platform::ui::window child;
  ASSERT_TRUE(child.create_child(frame, 12));
  EXPECT_EQ(12, child.id());
  EXPECT_EQ(&frame, child.parent());
  EXPECT_TRUE(find(L"test_host").host_window(child.handle()));
  EXPECT_EQ(child.handle(), find(L"test_host").props().hosted);
  // A label is no placeholder, so it refuses even a live window.
  EXPECT_FALSE(find(L"test_label").host_window(child.handle()));
  // Kept so that the handle of a destroyed window can be offered below.
  const platform::ui::HWND gone = child.handle();
  child.destroy();
  EXPECT_FALSE(find(L"test_host").host_window(gone));
}

TEST_F(SkinModel, ControlsDieWithTheirWindowAndSkin) {
  control label = find(L"test_label");
  frame.destroy();
  EXPECT_FALSE(label.alive());
  EXPECT_FALSE(GetPluginByName(frame.handle(), L"test_label"));

  ASSERT_TRUE(frame.create_frame(L"again"));
  // The frame object can be used again after destroy(), but its controls are new ones and have to
  // be looked up again.
  ASSERT_EQ(1, WindowManager_Attach(skin, frame.handle(), L"test_window"));
  label = find(L"test_label");
  EXPECT_TRUE(label.alive());
  // Here the window stays and the skin goes, the other way for a control to die. TearDown releases
  // the same handle once more.
  ReleaseStyle(skin);
  EXPECT_FALSE(label.alive());
  EXPECT_EQ(0, WindowManager_Attach(skin, frame.handle(), L"test_window"));
}

TEST_F(SkinModel, ImageResources) {
  const auto file = qel_test::test_dir() / "cover.png";
  qel_test::write_file(file, "not really a picture");
  // The file has to exist, but its content is not checked at this point.
  EXPECT_TRUE(add_image(skin, L"ShipingResObj1", file.wstring()));
  EXPECT_EQ(file.wstring(), image_file(skin, L"ShipingResObj1"));
  EXPECT_FALSE(add_image(skin, L"ShipingResObj2", L"/no/such/file.png"));
  // A refused name is not entered, so it has no file.
  EXPECT_EQ(L"", image_file(skin, L"ShipingResObj2"));
}

TEST_F(SkinModel, StylesLookUpByState) {
  // One style gives different looks by state: bold in a red of 0xC0 for 8, a dark grey of 0x20 for
  // 5.
  EXPECT_TRUE(find_look(skin, L"label_style", 8).bold);
  EXPECT_EQ(platform::ui::rgb(0xC0, 0, 0), find_look(skin, L"label_style", 8).foreground);
  EXPECT_EQ(platform::ui::rgb(0x20, 0x20, 0x20), find_look(skin, L"label_style", 5).foreground);
  // An unknown style gives a look with nothing set instead of an error.
  EXPECT_FALSE(find_look(skin, L"no_style", 0).has_foreground);
  EXPECT_EQ(L"hand", find_look(skin, L"hand_style", 8).cursor);
  EXPECT_EQ(L"", find_look(skin, L"label_style", 8).cursor);
}

// A frame whose tab handler waits for another thread that changes the tab
// (which takes the skin's lock), as a handler may wait for the request
// thread. The thread is joined by the test once the click returned.
class waiting_frame : public platform::ui::window {
 public:
  std::thread other;
  // Written by the handler, not by the other thread, so the test can read it once the click has
  // returned.
  bool other_thread_done = false;

 protected:
  LRESULT on_message(message& m) override {
    if (m.id != UM_DULIB_EVENT || reinterpret_cast<const event_record*>(m.lparam)->code != tab_selected) return 0;
    const control tab = control::from_word(m.wparam);
    // Shared with the thread, because after a timeout this handler returns while the thread may
    // still have to set the promise.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> changed = done->get_future();
    other = std::thread([tab, done] {
      tab.set_text(L"selected");
      done->set_value();
    });
    // The limit turns a deadlock into a failed test. If the click held the lock, set_text would
    // block, the wait would end after five seconds with false, and the thread could finish once
    // the lock was free.
    other_thread_done = changed.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    return 1;
  }
};

class SkinTabs : public qel_test::skin_window<waiting_frame> {
 protected:
  void SetUp() override { attach(qel_test::test_skin_config(), L"test", L"parity_window"); }
};

// A click selects a tab without holding the skin's lock while its handler
// runs (it had: a tab handler that waited for the request thread, itself
// waiting for the lock to show a row, never returned).
TEST_F(SkinTabs, AClickedTabsHandlerMayWaitForAThreadThatTakesTheSkinsLock) {
  EXPECT_EQ(1, click(find(L"parity_tab_b")));
  // Joining a thread that was never started would throw, which would happen if the click had not
  // reached the handler. A started one has to be joined before the frame goes, or its destructor
  // ends the process.
  if (frame.other.joinable()) frame.other.join();
  EXPECT_TRUE(frame.other_thread_done);
  EXPECT_EQ(L"selected", find(L"parity_tab_b").text());
  // Selecting the tab also brings up the page that belongs to it.
  EXPECT_TRUE(find(L"parity_page_b").props().visible);
}

}  // namespace
