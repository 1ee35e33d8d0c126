// The main frame's download centre headless, on the program's skin: the
// selection class of checked rows and the buttons' looks, the clicks on rows,
// check boxes and buttons, and the prompts of an empty selection.
#include "client/core/ui_text.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/frame/transfer_selection.h"
#include "client/ui/prompt_dialog.h"
#include "tests/ui/frame/transfer_frame_fixture.h"

namespace {

using platform::skin::control;
namespace selection = qel::transfer_selection;

// Drives the download centre's two lists, running and finished, and checks that the ticks in their
// rows decide which buttons look usable and what a button acts on. The tests add rows through the
// fixture or the frame, pump the back end, then change ticks and compare styles, enabled flags and
// prompts. The table test ticks boxes directly and asks for the button update itself; the click
// tests rely on the events that their clicks raise.
class DownloadCentre : public qel_test::transfer_frame {
 protected:
  // Each test starts on the download centre's page; those that need the finished list switch to
  // its inner tab themselves.
  void SetUp() override {
    transfer_frame::SetUp();
    show_page(L"tab_wodexiazai");
  }

  // Finds the row anew by id at each call, in whichever list is passed, so it serves both the
  // running and the finished list.
  control box_of(const std::wstring& id, control list) {
    return selection::check_box(CMainFrame::FindRow(list, id));
  }
  // Sets the box directly instead of clicking it, and only in the running list.
  void tick(const std::wstring& id, int check = 1) { box_of(id, ctl().xiazaizhong_listboxex).set_check(check); }

  // Style and enabled flag are compared together, so a disabled button that kept its active style
  // counts as a mismatch.
  struct look {
    std::wstring style;
    bool enabled;
    bool operator==(const look& o) const { return style == o.style && enabled == o.enabled; }
  };
  static look look_of(control button) { return {button.props().style, button.enabled()}; }
  // The order is start, pause, delete; every expected vector in these tests must follow it.
  std::vector<look> download_buttons() {
    return {look_of(ctl().xiazaizhong_kaishi), look_of(ctl().xiazaizhong_zhanting), look_of(ctl().xiazaizhong_shanchu)};
  }

};

// In the expectations below an _on style goes with an enabled button and an _off style with a
// disabled one. The delete pair also serves the finished list's button.
const std::wstring start_on = L"shangchuanzhongxin_kaishi", start_off = L"uploading_kaishi";
const std::wstring pause_on = L"shangchuanzhongxin_zhanting", pause_off = L"uploading_zhanting";
const std::wstring delete_on = L"shangchuanzhongxin_shanchu", delete_off = L"uploading_shanchu";

TEST_F(DownloadCentre, CheckedRowStatesGiveTheClassAndTheButtonLooks) {
  // Rows: a waiting, running, paused and failed download, and a second
  // running and paused one (to test both orders).
  const std::vector<std::pair<std::wstring, int>> rows = {{L"w", 1}, {L"r", 2}, {L"p", 3},
                                                          {L"f", 4}, {L"r2", 2}, {L"p2", 3}};
  for (const auto& [id, state] : rows) ASSERT_TRUE(running_download(id, L"title " + id, state));
  backend->pump();

  // Waiting or running rows (1, 2) allow pausing, paused rows (3) allow starting, and any ticked
  // row allows deleting. The class is 5 for the first kind, 4 for the second, 7 for both and 6
  // when only failed rows (4) are ticked. A failed row next to others changes nothing: f with r2
  // gives 5, as r2 alone would.
  struct {
    std::vector<std::wstring> checked;
    int expected_class;
    std::vector<look> buttons;  // start, pause, delete
  } cases[] = {
      {{}, 0, {{start_off, false}, {pause_off, false}, {delete_off, false}}},
      {{L"w"}, 5, {{start_off, false}, {pause_on, true}, {delete_on, true}}},
      {{L"r"}, 5, {{start_off, false}, {pause_on, true}, {delete_on, true}}},
      {{L"f", L"r2"}, 5, {{start_off, false}, {pause_on, true}, {delete_on, true}}},
      {{L"p"}, 4, {{start_on, true}, {pause_off, false}, {delete_on, true}}},
      {{L"f", L"p2"}, 4, {{start_on, true}, {pause_off, false}, {delete_on, true}}},
      {{L"p", L"f"}, 4, {{start_on, true}, {pause_off, false}, {delete_on, true}}},
      {{L"f"}, 6, {{start_off, false}, {pause_off, false}, {delete_on, true}}},
      {{L"r", L"p"}, 7, {{start_on, true}, {pause_on, true}, {delete_on, true}}},
      {{L"p", L"r2"}, 7, {{start_on, true}, {pause_on, true}, {delete_on, true}}},
      {{L"w", L"f", L"p2"}, 7, {{start_on, true}, {pause_on, true}, {delete_on, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.checked));
    // All cases share one frame and its rows, so old ticks must go first. Left over, f and r2
    // would turn the next case, p alone, from class 4 into 7.
    for (const auto& [id, state] : rows) tick(id, 0);
    for (const std::wstring& id : c.checked) tick(id);
    // Ticked before every case, so that the check further down can tell a cleared box from one
    // that was left alone.
    ctl().xiazaizhong_quanxuan_checkbox.set_check(1);
    EXPECT_EQ(c.expected_class, selection::selection_class_of(ctl().xiazaizhong_listboxex));
    // With true as second argument the result only tells whether anything is ticked: r with p
    // gives 7 above but 1 here.
    EXPECT_EQ(c.checked.empty() ? 0 : 1, selection::selection_class_of(ctl().xiazaizhong_listboxex, true));
    frame->UpdateDownloadButtons();
    EXPECT_TRUE(c.buttons == download_buttons());
    // Nothing checked clears the select-all box; anything else leaves it.
    EXPECT_EQ(c.checked.empty() ? 0 : 1, ctl().xiazaizhong_quanxuan_checkbox.check());
    // The selection: the checked rows' records in list order.
    std::vector<std::wstring> chosen;
    for (const auto& r : frame->DownloadSelection(ctl().xiazaizhong_listboxex)) chosen.push_back(r->id);
    std::vector<std::wstring> in_order;
    // Walks the rows rather than the case's ids, so the expected order is that of the list however
    // a case names its ids.
    for (const auto& [id, state] : rows)
      if (std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end()) in_order.push_back(id);
    EXPECT_EQ(in_order, chosen);
  }
}

TEST_F(DownloadCentre, TheTemplatesOwnBoxIsNoRow) {
  ASSERT_TRUE(running_download(L"r", L"t", 2));
  backend->pump();
  // The template is the list's first child, ahead of the real row r.
  const control templ = ctl().xiazaizhong_listboxex.first_child();
  // The template's own box bears the prefix itself: it is never a row's box.
  EXPECT_FALSE(selection::check_box(templ));
  for (control c = templ.first_child(); c; c = c.next_sibling())
    if (c.name() == L"xiazaizhong_listboxex_checkbox_") c.set_check(1);
  // Only the template's box is ticked and r's is not, so counting the template would show up here
  // and in the selection.
  EXPECT_EQ(0, selection::selection_class_of(ctl().xiazaizhong_listboxex));
  EXPECT_TRUE(frame->DownloadSelection(ctl().xiazaizhong_listboxex).empty());
}

TEST_F(DownloadCentre, ClicksOnARowItsBoxAndSelectAllMoveTheTicksAndTheButtons) {
  ASSERT_TRUE(running_download(L"r", L"running", 2));
  ASSERT_TRUE(running_download(L"p", L"paused", 3));
  backend->pump();
  const control list = ctl().xiazaizhong_listboxex;

  // A click on a row's title ticks the row (through its list's item event).
  EXPECT_EQ(0, platform::skin::click(CMainFrame::FindRow(list, L"r").first_child().next_sibling()));
  // The event number tells which handler ran. In this list a title click gives 68 and a box click
  // 100; in the finished list they give 69 and 64.
  EXPECT_EQ(68, frame->last_event_row());
  EXPECT_EQ(1, box_of(L"r", list).check());
  EXPECT_TRUE(CMainFrame::FindRow(list, L"r").selected());
  EXPECT_TRUE((std::vector<look>{{start_off, false}, {pause_on, true}, {delete_on, true}}) == download_buttons());

  // A click on the other row's box ticks it: both kinds checked.
  platform::skin::click(box_of(L"p", list));
  EXPECT_EQ(100, frame->last_event_row());
  EXPECT_EQ(1, box_of(L"p", list).check());
  EXPECT_TRUE((std::vector<look>{{start_on, true}, {pause_on, true}, {delete_on, true}}) == download_buttons());

  // Clicking the first row again unticks it and takes its chosen look back
  // only when another row is chosen.
  platform::skin::click(CMainFrame::FindRow(list, L"p").first_child().next_sibling());
  // The box click had ticked p, so this title click flips it back. Being selected is separate from
  // being ticked: p ends up selected with an empty box, and r loses the selection.
  EXPECT_EQ(0, box_of(L"p", list).check());
  EXPECT_FALSE(CMainFrame::FindRow(list, L"r").selected());
  EXPECT_TRUE(CMainFrame::FindRow(list, L"p").selected());

  // Select-all ticks every row; one row's box cleared clears select-all.
  platform::skin::click(ctl().xiazaizhong_quanxuan_checkbox);
  EXPECT_EQ(1, box_of(L"r", list).check());
  EXPECT_EQ(1, box_of(L"p", list).check());
  EXPECT_TRUE((std::vector<look>{{start_on, true}, {pause_on, true}, {delete_on, true}}) == download_buttons());
  platform::skin::click(box_of(L"p", list));
  EXPECT_EQ(0, ctl().xiazaizhong_quanxuan_checkbox.check());
  EXPECT_TRUE((std::vector<look>{{start_off, false}, {pause_on, true}, {delete_on, true}}) == download_buttons());
  // And through the row's item event too.
  platform::skin::click(ctl().xiazaizhong_quanxuan_checkbox);
  // The click before this one ticked select-all and the rows again, so this title click unticks r,
  // which must clear select-all as a box click does.
  platform::skin::click(CMainFrame::FindRow(list, L"r").first_child().next_sibling());
  EXPECT_EQ(0, ctl().xiazaizhong_quanxuan_checkbox.check());
}

TEST_F(DownloadCentre, AFinishedRowsBoxReachesItsButtons) {
  qel::task_row row;
  row.id = L"done";
  row.title = L"finished";
  auto record = std::make_shared<qel::view::down_video>();
  // The record carries the same id as the row; the two are handed to the frame separately.
  record->id = L"done";
  frame->downloaded_records().push_back(record);
  ASSERT_TRUE(frame->AddDownloadedRow(row));
  backend->pump();
  platform::skin::select_tab(named(L"tab_wodexiazai_yixiazai_child"));
  backend->pump();
  const control list = ctl().yixiazai_listboxex;
  EXPECT_FALSE(ctl().yixiazai_shanchu.enabled());

  platform::skin::click(box_of(L"done", list));
  EXPECT_EQ(64, frame->last_event_row());
  EXPECT_EQ(1, box_of(L"done", list).check());
  EXPECT_TRUE(ctl().yixiazai_shanchu.enabled());
  EXPECT_EQ(delete_on, ctl().yixiazai_shanchu.props().style);

  platform::skin::click(box_of(L"done", list));
  EXPECT_FALSE(ctl().yixiazai_shanchu.enabled());
  EXPECT_EQ(delete_off, ctl().yixiazai_shanchu.props().style);

  // The row's title flips it too (row 69); select-all ticks it again.
  platform::skin::click(CMainFrame::FindRow(list, L"done").first_child());
  EXPECT_EQ(69, frame->last_event_row());
  EXPECT_EQ(1, box_of(L"done", list).check());
  EXPECT_TRUE(ctl().yixiazai_shanchu.enabled());
  // Unticks the row first, so that the tick found after the next click can only come from
  // select-all.
  platform::skin::click(CMainFrame::FindRow(list, L"done").first_child());
  platform::skin::click(ctl().yixiazai_quanxuan_checkbox);
  EXPECT_EQ(1, box_of(L"done", list).check());
  EXPECT_TRUE(ctl().yixiazai_shanchu.enabled());
}

TEST_F(DownloadCentre, NothingCheckedPromptsAndChangesNothing) {
  ASSERT_TRUE(running_download(L"r", L"running", 2));
  ASSERT_TRUE(running_download(L"p", L"paused", 3));
  backend->pump();
  for (const wchar_t* button : {L"xiazaizhong_kaishi", L"xiazaizhong_zhanting", L"xiazaizhong_shanchu"}) {
    SCOPED_TRACE(qel::wide_to_utf8(button));
    control c = named(button);
    c.set_enabled(true);  // as an earlier selection left it
    prompts.clear();
    // The answer is prepared before the click because the prompt opens and ends within it.
    answer_prompt();
    EXPECT_EQ(0, platform::skin::click(c));
    EXPECT_EQ((std::vector<std::wstring>{L"请选择操作的项"}), prompts);
    // States 2 and 3 are unchanged, so neither pause nor start acted, and both rows still being
    // there shows that delete did not either.
    EXPECT_EQ(2, frame->FindDownloadingRecord(L"r")->state);
    EXPECT_EQ(3, frame->FindDownloadingRecord(L"p")->state);
    EXPECT_EQ(2u, rows_of(ctl().xiazaizhong_listboxex).size());
    // The button enabled by hand above is off again: the refused click also refreshes the looks.
    EXPECT_TRUE((std::vector<look>{{start_off, false}, {pause_off, false}, {delete_off, false}}) ==
                download_buttons());
  }
  platform::skin::select_tab(named(L"tab_wodexiazai_yixiazai_child"));
  // The finished list has no rows here, and its delete button must prompt and switch itself off
  // just the same.
  ctl().yixiazai_shanchu.set_enabled(true);
  prompts.clear();
  answer_prompt();
  platform::skin::click(ctl().yixiazai_shanchu);
  EXPECT_EQ((std::vector<std::wstring>{L"请选择操作的项"}), prompts);
  EXPECT_FALSE(ctl().yixiazai_shanchu.enabled());
}

}  // namespace
