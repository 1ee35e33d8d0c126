// The window layer on its headless back end: posting with owned records,
// sending across threads, timers and modal dialogs.
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/window.h"
#include "tests/platform/drag_frame.h"
#include "tests/platform/skin_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::ui;

constexpr UINT UM_ROW = WM_USER + 1043;
constexpr UINT UM_WORD = WM_USER + 1034;

using row = qel_test::counted_record;

// A frame that keeps what reaches it.
class recording_frame : public window {
 public:
  std::vector<std::wstring> rows;
  std::vector<WPARAM> words;
  std::vector<std::uintptr_t> ticks;
  // When false, on_message returns without calling take, which leaves the record with the message.
  bool take_records = true;
  int refuse_create = 0;

 protected:
  // A result of -1 refuses the window, so create_frame then fails.
  int on_create() override { return refuse_create ? -1 : 0; }
  void on_timer(std::uintptr_t id) override { ticks.push_back(id); }
  LRESULT on_message(message& m) override {
    if (m.id == UM_ROW) {
      if (!take_records) return 1;
      // take hands the record over, so r frees it when this branch ends. It gives null when the
      // posted record is of another type, and then no row is kept.
      std::unique_ptr<row> r = m.take<row>();
      if (!r) return 1;
      rows.push_back(r->id);
      return 0;
    }
    if (m.id == UM_WORD) {
      words.push_back(m.wparam);
      // Doubled so that a sender can tell the handler's answer from the value it sent: 21 comes
      // back as 42.
      return static_cast<LRESULT>(m.wparam * 2);
    }
    return 0;
  }
};

using WindowLayer = qel_test::headless_ui;

TEST_F(WindowLayer, PostedRecordsArriveInOrderAndBelongToTheHandler) {
  recording_frame frame;
  ASSERT_TRUE(frame.create_frame(L"frame"));
  for (const wchar_t* id : {L"a", L"b", L"c"}) {
    EXPECT_TRUE(frame.post(UM_ROW, 0, std::make_unique<row>(id)));
  }
  // The records stay alive while they are queued. The pump then runs the handler, which takes and
  // frees each of them, so the count falls from 3 to 0.
  EXPECT_EQ(3, row::alive);
  EXPECT_EQ(3u, ui().pump());
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), frame.rows);
  EXPECT_EQ(0, row::alive);
}

TEST_F(WindowLayer, RecordsNobodyHandlesAreFreedNeverLeaked) {
  recording_frame frame;
  ASSERT_TRUE(frame.create_frame(L"frame"));

  frame.take_records = false;  // the handler leaves the record
  frame.post(UM_ROW, 0, std::make_unique<row>(L"left"));
  ui().pump();
  EXPECT_EQ(0, row::alive);

  frame.take_records = true;  // queued, then the window goes
  frame.post(UM_ROW, 0, std::make_unique<row>(L"late"));
  // Copied before destroy, since the posts at the end need the handle of a window that is gone.
  const HWND gone = frame.handle();
  frame.destroy();
  ui().pump();
  EXPECT_TRUE(frame.rows.empty());
  EXPECT_EQ(0, row::alive);

  // Posting to a handle that names no window fails and frees the record.
  EXPECT_FALSE(post(gone, UM_ROW, 0, std::make_unique<row>(L"none")));
  EXPECT_FALSE(post(gone, UM_WORD, 1, 0));
  EXPECT_EQ(0, row::alive);
}

TEST_F(WindowLayer, ATypeMismatchIsNotHandedOut) {
  recording_frame frame;
  ASSERT_TRUE(frame.create_frame(L"frame"));
  // Posts a string under the id whose handler asks for a row. The handler must get null, not a
  // string read as a row.
  frame.post(UM_ROW, 0, std::make_unique<std::wstring>(L"not a row"));
  ui().pump();
  EXPECT_TRUE(frame.rows.empty());
}

TEST(WindowLayerEnd, RecordsStillQueuedGoWithTheApplication) {
  {
    // The application lives in an inner scope so that it ends before the last check. Nothing pumps
    // here, so the record is still queued when the scope closes, and the application has to free
    // it.
    application app(std::make_unique<headless_backend>());
    recording_frame frame;
    ASSERT_TRUE(frame.create_frame(L"frame"));
    frame.post(UM_ROW, 0, std::make_unique<row>(L"queued"));
    EXPECT_EQ(1, row::alive);
    frame.destroy();
  }
  EXPECT_EQ(0, row::alive);
}

TEST_F(WindowLayer, SendRunsTheHandlerOnTheUiThread) {
  recording_frame frame;
  ASSERT_TRUE(frame.create_frame(L"frame"));
  // On the UI thread send runs the handler directly and needs no pump.
  EXPECT_EQ(42, frame.send(UM_WORD, 21, 0));

  std::atomic<LRESULT> from_thread{-1};
  // From another thread send waits for the UI thread to handle the message. The pump loop must
  // therefore come before the join, or both threads would wait for each other. It repeats because
  // the message may not be queued yet on the first try.
  std::thread other([&] { from_thread = send(frame.handle(), UM_WORD, 5, 0); });
  while (ui().pump() == 0) std::this_thread::yield();
  other.join();
  EXPECT_EQ(10, from_thread);
  EXPECT_EQ((std::vector<WPARAM>{21, 5}), frame.words);
}

TEST_F(WindowLayer, ASenderIsReleasedWhenTheWindowGoes) {
  recording_frame frame;
  ASSERT_TRUE(frame.create_frame(L"frame"));
  std::atomic<LRESULT> result{-1};
  std::thread other([&] { result = send(frame.handle(), UM_WORD, 5, 0); });
  // The message is queued, then the window goes before it is handled.
  while (ui().queued() == 0) std::this_thread::yield();
  // The wait above also makes sure that the other thread has read the handle before destroy
  // changes the frame.
  frame.destroy();
  EXPECT_EQ(1u, ui().pump());
  other.join();
  // The sender gets 0 in place of the initial -1, so send did return, and the empty word list
  // shows that the handler never ran. The pump still counts the message as one.
  EXPECT_EQ(0, result);
  EXPECT_TRUE(frame.words.empty());
}

TEST_F(WindowLayer, TimersFireInTimeUntilKilled) {
  recording_frame frame;
  ASSERT_TRUE(frame.create_frame(L"frame"));
  frame.set_timer(1, 100);
  frame.set_timer(2, 250);
  ui().advance(99);
  EXPECT_TRUE(frame.ticks.empty());
  ui().advance(401);  // t = 500
  // Timer 1 is due at 100, 200, 300, 400 and 500, timer 2 at 250 and 500. At 500 both are due and
  // timer 1 comes first.
  EXPECT_EQ((std::vector<std::uintptr_t>{1, 1, 2, 1, 1, 1, 2}), frame.ticks);
  frame.kill_timer(1);
  frame.ticks.clear();
  ui().advance(500);
  // The clock goes from 500 to 1000, where timer 2 alone is left and is due at 750 and 1000.
  // Destroying the window ends that one too, so the count stays at 2.
  EXPECT_EQ((std::vector<std::uintptr_t>{2, 2}), frame.ticks);
  frame.destroy();
  ui().advance(1000);
  EXPECT_EQ(2u, frame.ticks.size());
}

TEST_F(WindowLayer, ARefusedCreationLeavesNoWindow) {
  recording_frame frame;
  frame.refuse_create = 1;
  EXPECT_FALSE(frame.create_frame(L"frame"));
  EXPECT_EQ(0u, frame.handle());
}

// A dialog that ends with what its buttons say.
class answer_dialog : public dialog {
 public:
  int refuse_create = 0;
  using dialog::on_cancel;

 protected:
  int on_create() override { return refuse_create ? -1 : 0; }
  LRESULT on_message(message& m) override {
    // Ends the dialog with the posted word as the result of do_modal.
    if (m.id == UM_WORD) end_dialog(static_cast<int>(m.wparam));
    return 0;
  }
};

TEST_F(WindowLayer, ModalDialogsEndAsTheUserAnswers) {
  answer_dialog d;
  // Each pushed answer serves one do_modal call, which runs it once the dialog is shown. The same
  // dialog object can be run again after it has ended.
  ui().push_modal_answer([](dialog& shown) { shown.end_dialog(IDOK); });
  EXPECT_EQ(IDOK, d.do_modal());
  EXPECT_EQ(0u, d.handle());

  // An answer by a posted message, handled while the dialog runs.
  ui().push_modal_answer([](dialog& shown) { shown.post(UM_WORD, 7, 0); });
  EXPECT_EQ(7, d.do_modal());

  ui().push_modal_answer([this](dialog& shown) { ui().escape(shown); });
  EXPECT_EQ(IDCANCEL, d.do_modal());
  ui().push_modal_answer([this](dialog& shown) { ui().close(shown); });
  EXPECT_EQ(IDCANCEL, d.do_modal());

  // Nobody answers: Cancel, so a test never hangs.
  EXPECT_EQ(IDCANCEL, d.do_modal());
  EXPECT_EQ(5u, ui().modal_runs());

  d.refuse_create = 1;
  // A dialog that refuses its creation gives -1 and is not counted as a run, so the total stays at
  // the five runs above.
  EXPECT_EQ(-1, d.do_modal());
  EXPECT_EQ(5u, ui().modal_runs());
}

TEST_F(WindowLayer, MessageBoxesAreRecorded) {
  recording_frame frame;
  ASSERT_TRUE(frame.create_frame(L"frame"));
  // The headless back end answers IDOK at once and keeps the owner and text for the test to read.
  EXPECT_EQ(IDOK, message_box(frame.handle(), L"text", L"caption"));
  ASSERT_EQ(1u, ui().message_boxes().size());
  EXPECT_EQ(frame.handle(), ui().message_boxes()[0].owner);
  EXPECT_EQ(L"text", ui().message_boxes()[0].text);
}

TEST_F(WindowLayer, GeometryAndStatesAsAsked) {
  qel_test::drag_frame frame;
  ASSERT_TRUE(frame.create_frame(L"frame", true));
  EXPECT_TRUE(frame.borderless());
  // The first rectangle is the whole screen, the second the work area, which is 40 shorter at the
  // bottom. Maximising fills the second, full screen the first.
  ui().set_screen(rect{0, 0, 1280, 800}, rect{0, 0, 1280, 760});

  frame.move(rect{10, 20, 410, 320});
  EXPECT_EQ((rect{10, 20, 410, 320}), frame.window_rect());
  frame.move(rect{30, 40, 430, 340});  // moved, not resized: no size change
  frame.centre();
  // Centred in the work area: (1280 - 400) / 2 = 440 across and (760 - 300) / 2 = 230 down.
  // Centring on the whole screen would give 250 down.
  EXPECT_EQ((rect{440, 230, 840, 530}), frame.window_rect());

  frame.maximise();
  EXPECT_EQ(window_state::maximised, frame.state());
  EXPECT_EQ((rect{0, 0, 1280, 760}), frame.window_rect());
  frame.set_full_screen(true);
  EXPECT_TRUE(frame.full_screen());
  EXPECT_EQ((rect{0, 0, 1280, 800}), frame.window_rect());
  frame.set_full_screen(false);
  // Leaving full screen goes back to the maximised place, and only restore brings back the centred
  // one.
  EXPECT_EQ((rect{0, 0, 1280, 760}), frame.window_rect());
  frame.restore();
  EXPECT_EQ(window_state::normal, frame.state());
  EXPECT_EQ((rect{440, 230, 840, 530}), frame.window_rect());
  // One entry for each change of size. The second move and the centring keep 400 by 300, so they
  // add none.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{400, 300}, {1280, 760}, {1280, 800}, {1280, 760}, {400, 300}}),
            frame.sizes);

  frame.minimise();
  EXPECT_EQ(window_state::minimised, frame.state());
  frame.set_topmost();
  EXPECT_TRUE(frame.topmost());
  frame.set_topmost(false);
  EXPECT_FALSE(frame.topmost());
  frame.show_normal();
  EXPECT_EQ(window_state::normal, frame.state());
  EXPECT_TRUE(frame.visible());
  EXPECT_EQ(frame.handle(), ui().active());
  EXPECT_EQ((rect{0, 0, 1280, 760}), work_area());
}

TEST_F(WindowLayer, KeysReachTheWindowAndEscapeByDefault) {
  qel_test::drag_frame frame;
  ASSERT_TRUE(frame.create_frame(L"frame"));
  // The result tells whether the window used the key. Tab and Return are seen but passed on, while
  // Escape is used by default; handle_keys makes the frame use 'A' as well.
  EXPECT_FALSE(ui().key(frame, VK_TAB));
  EXPECT_FALSE(ui().key(frame, VK_RETURN));
  EXPECT_TRUE(ui().key(frame, VK_ESCAPE));
  frame.handle_keys = true;
  EXPECT_TRUE(ui().key(frame, 'A'));
  EXPECT_EQ((std::vector<unsigned>{VK_TAB, VK_RETURN, VK_ESCAPE, 'A'}), frame.keys);
  EXPECT_EQ(1, frame.escapes);
}

TEST_F(WindowLayer, ThePointerIsSeenFirstAndADragsReleaseConsumed) {
  qel_test::drag_frame frame;
  ASSERT_TRUE(frame.create_frame(L"frame", true));
  frame.move(rect{100, 100, 500, 400});
  EXPECT_FALSE(ui().pointer(frame, pointer_action::left_down, point{150, 150}));
  EXPECT_FALSE(ui().pointer(frame, pointer_action::move, point{170, 160}));
  EXPECT_TRUE(ui().pointer(frame, pointer_action::left_up, point{170, 160}));
  // The pointer went 20 right and 10 down between press and move, and the window's place shifts by
  // the same amount. The release is consumed because this press became a drag.
  EXPECT_EQ((rect{120, 110, 520, 410}), frame.window_rect());
  EXPECT_EQ((point{170, 160}), cursor_pos());
  // Without a move the release goes on to the control.
  EXPECT_FALSE(ui().pointer(frame, pointer_action::left_down, point{150, 150}));
  EXPECT_FALSE(ui().pointer(frame, pointer_action::left_up, point{150, 150}));
  EXPECT_FALSE(ui().pointer(frame, pointer_action::right_up, point{150, 150}));
  // Three events from each half of the test: the frame sees an event whether or not it is
  // consumed.
  EXPECT_EQ(6u, frame.seen.size());
}

// What the user's edit leaves in a box with a limit: what it inserted is
// kept as far as it fits, where it was inserted, as a native limit does.
TEST(RichEdit, AnEditPastTheLimitKeepsWhatFitsWhereItWasInserted) {
  // Each case gives the text before the edit, the whole text after it, and what a limit of 5
  // leaves. For "abcd" edited to "abXYZcd" the insertion is "XYZ" and there is room for one more
  // letter, so "abXcd" stays with the caret at 3, just after the X. In a full box nothing of the
  // insertion fits, and the caret stays where it was typed.
  struct edit_case {
    const char* name;
    std::wstring before, whole;
    std::wstring kept;
    std::size_t caret;
  };
  const edit_case cases[] = {
      {"within the limit", L"ab", L"abc", L"abc", 3},
      {"typed at the end", L"abc", L"abcdef", L"abcde", 5},
      {"typed in the middle", L"abcd", L"abXYZcd", L"abXcd", 3},
      {"pasted over a selection", L"abcd", L"aLONGTEXTd", L"aLONd", 4},
      {"typed into a full box", L"abcde", L"abZcde", L"abcde", 2},
      {"a repeated letter", L"aaa", L"aaaaaaa", L"aaaaa", 5},
  };
  for (const edit_case& c : cases) {
    rich_edit box;
    box.set_limit(5);
    // In the empty box this sets the starting text, which user_edited then compares with the text
    // after the edit.
    box.replace_selection(c.before);
    box.user_edited(c.whole);
    EXPECT_EQ(c.kept, box.text()) << c.name;
    EXPECT_EQ(c.caret, box.caret()) << c.name;
  }
}

}  // namespace
