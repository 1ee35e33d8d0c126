// The generic toolkit-event table: rows walked in order, first match wins,
// a null pattern ends the table.
#include "client/ui/event_table.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"
#include "tests/platform/skin_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::skin;
using platform::ui::LRESULT;

// Checks how dispatch_event picks a handler by sending skin events to a small window with a table
// of its own. on_message passes each UM_DULIB_EVENT to dispatch_event with the table in use, and
// the chosen handler records a text in calls. The result separates the outcomes: 0 means no row
// matched, while a handler returns 100 plus the number of calls so far. The tests rename controls
// of the test skin to fit the rows, then compare results and recorded calls.
class table_window : public platform::ui::window {
 public:
  std::vector<std::string> calls;
  std::intptr_t last_arg1 = 0, last_arg2 = 0;
  static const qel::event_row<table_window> table[];
  static const qel::event_row<table_window> empty[];
  // A plain pointer carries no length, so only the row with the null pattern tells the walk where
  // to stop. A test can point it at another table.
  const qel::event_row<table_window>* used = table;

  int voice_enter(control, std::intptr_t, std::intptr_t) { return note("voice 3"); }
  int voice_leave(control, std::intptr_t, std::intptr_t) { return note("voice 4"); }
  int voice_click(control, std::intptr_t, std::intptr_t) { return note("voice 13"); }
  int back_any(control c, std::intptr_t, std::intptr_t) { return note("back " + narrow(c.name())); }
  int list_chosen(control, std::intptr_t a1, std::intptr_t a2) {
    last_arg1 = a1;
    last_arg2 = a2;
    return note("list first");
  }
  // Its row repeats the name and code of list_chosen, so this text would appear only if a later
  // match were called as well or instead.
  int list_never(control, std::intptr_t, std::intptr_t) { return note("list second"); }
  int tree(control, std::intptr_t, std::intptr_t) { return note("tree"); }
  int after_end(control, std::intptr_t, std::intptr_t) { return note("after the end"); }

 protected:
  LRESULT on_message(platform::ui::message& m) override {
    return m.id == UM_DULIB_EVENT ? qel::dispatch_event(*this, used, m.wparam, m.lparam) : 0;
  }

 private:
  // Copies character by character, which is right only for ASCII names like those used here.
  static std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
  int note(const std::string& call) {
    calls.push_back(call);
    // The first call gives 101 and the second 102, so a result also shows how many handlers have
    // run.
    return static_cast<int>(calls.size()) + 100;
  }
};

// The rows for voice_button are deliberately not all together: code 13 is reached only by walking
// past rows for other names. The row after the null pattern has a valid handler, so calling it
// would reveal a walk that went too far.
const qel::event_row<table_window> table_window::table[] = {
    {L"voice_button", 3, &table_window::voice_enter},
    {L"voice_button", 4, &table_window::voice_leave},
    {L"jinrituijian_buton_back_*", 13, &table_window::back_any},
    {L"jinrituijian_buton_back_*", 9, &table_window::back_any},
    {L"jinrituijian_buton_back_*", 4, &table_window::back_any},
    {L"xiazaizhong_listboxex", 22, &table_window::list_chosen},
    {L"xiazaizhong_listboxex", 22, &table_window::list_never},
    {L"impnode_template_", 17, &table_window::tree},
    {L"voice_button", 13, &table_window::voice_click},
    {nullptr, 0, nullptr},
    {L"after_end", 13, &table_window::after_end},
};
const qel::event_row<table_window> table_window::empty[] = {{nullptr, 0, nullptr}};

class EventTable : public qel_test::test_skin_window<table_window> {
 protected:
  control named(const wchar_t* skin_name, const wchar_t* name) {
    const control c = find(skin_name);
    c.set_name(name);
    return c;
  }
};

TEST_F(EventTable, OnePatternWithThreeCodes) {
  const control voice = named(L"test_button", L"voice_button");
  EXPECT_EQ(101, raise_event(voice, 3));
  EXPECT_EQ(102, raise_event(voice, 4));
  EXPECT_EQ(103, raise_event(voice, 13));
  // Code 9 appears in the table, but only for the back buttons; name and code must match in the
  // same row.
  EXPECT_EQ(0, raise_event(voice, 9));
  EXPECT_EQ((std::vector<std::string>{"voice 3", "voice 4", "voice 13"}), frame.calls);
}

TEST_F(EventTable, ClonedItemButtonsMatchByWildcard) {
  const control list = find(L"test_list");
  const control item = Plugin_Clone(find(L"test_item_template"), list, L"item_", 7);
  const control button = item.first_child();
  button.set_name(L"jinrituijian_buton_back_7");
  // The name ends in 7 where the pattern has its star, so one pattern serves the buttons of all
  // cloned items. Each code has its own row.
  for (int code : {13, 9, 4}) EXPECT_NE(0, raise_event(button, code));
  EXPECT_EQ(0, raise_event(button, 5));
  EXPECT_EQ(3u, frame.calls.size());
  EXPECT_EQ("back jinrituijian_buton_back_7", frame.calls[0]);
}

TEST_F(EventTable, FirstMatchingRowWinsAndArgumentsPassThrough) {
  const control list = named(L"test_list", L"xiazaizhong_listboxex");
  const control item = Plugin_Clone(find(L"test_item_template"), list, L"item_", 1);
  EXPECT_EQ(101, raise_event(list, 22, 5, static_cast<std::intptr_t>(item.word())));
  EXPECT_EQ((std::vector<std::string>{"list first"}), frame.calls);
  EXPECT_EQ(5, frame.last_arg1);
  // The item travels as a number in the second argument and must come back as the same control.
  EXPECT_EQ(item, control::from_word(static_cast<std::uintptr_t>(frame.last_arg2)));
}

TEST_F(EventTable, ANullPatternEndsTheTable) {
  EXPECT_EQ(0, raise_event(named(L"test_check", L"after_end"), 13));
  // This pattern has no star, so the extra 3 at the end of the name prevents a match; the exact
  // name on the next line succeeds.
  EXPECT_EQ(0, raise_event(named(L"test_label", L"impnode_template_3"), 17));
  EXPECT_EQ(101, raise_event(named(L"test_inner", L"impnode_template_"), 17));
  EXPECT_EQ((std::vector<std::string>{"tree"}), frame.calls);

  frame.used = table_window::empty;
  // The control was given this name just above and matched in the full table, so the 0 is due to
  // the empty table alone.
  EXPECT_EQ(0, raise_event(find(L"impnode_template_"), 17));
  EXPECT_EQ(1u, frame.calls.size());
}

}  // namespace
