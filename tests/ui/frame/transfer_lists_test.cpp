// The main frame's transfer and my-videos lists headless, on the program's
// skin: the handlers of the posted messages, the record lists, the row
// renderers, the state looks and the status line.
#include "client/controllers/common_controler.h"
#include "client/controllers/config_controler.h"
#include "client/core/errors.h"
#include "client/core/ui_text.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/frame/status_line.h"
#include "client/ui/views/frame_messages.h"
#include "client/ui/views/transfer_views.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/frame/transfer_frame_fixture.h"

#include <thread>

namespace {

using platform::skin::control;
using qel::task_row;

// These tests drive a headless frame, either by handing a message straight to its handler or by
// posting one and pumping the queue. Most begin with running_download or running_upload, which add
// a record and a row whose data word is that record's address. After a change they read back the
// row's child texts, its style, the record lists, the balloons or the status line. A direct call
// runs the handler at once, but what the handler posts, such as the showing of a new row, waits
// for backend->pump(). The status line's text function is also tested by itself, without a frame.
class TransferLists : public qel_test::transfer_frame {
 protected:
  // The flag is written into the frame's settings and then pushed to the common controller, whose
  // own answer is checked. A failed ASSERT here ends only this helper, not the calling test.
  void set_prompt(bool on) {
    frame->settings()->prompt = on;
    frame->common_controller()->update(frame->settings());
    ASSERT_EQ(on, frame->common_controller()->prompt());
  }
  // The state is left as task_row sets it, so a test that depends on the state must fill it in.
  // The file name comes from the id: "abc" gives "abc.mp4".
  static std::unique_ptr<task_row> row_of(const std::wstring& id, const std::wstring& title = L"") {
    auto row = std::make_unique<task_row>();
    row->id = id;
    row->title = title;
    row->size = L"5.00M";
    row->file_name = id + L".mp4";
    return row;
  }
  // The message takes over the record, so the caller's pointer is empty afterwards and every call
  // needs a fresh row.
  platform::ui::message posted(platform::ui::UINT id, std::unique_ptr<task_row> row) {
    return platform::ui::message(frame->handle(), id, 0, std::move(row));
  }
  // Builds a message from two plain words with no object attached. The tests use it for a missing
  // record (0, 0) and for a control's word.
  platform::ui::message word_message(platform::ui::UINT id, std::uintptr_t wparam, std::uintptr_t lparam) {
    return platform::ui::message(frame->handle(), id, static_cast<platform::ui::WPARAM>(wparam),
                                 static_cast<platform::ui::LPARAM>(lparam));
  }
};

TEST_F(TransferLists, AFinishedDownloadMovesItsRowAndRecordWithTheNoticeTheSettingsAskFor) {
  // Both passes share one frame, so each needs its own id: the row finished in the first pass is
  // still in the finished list during the second.
  for (const bool prompt : {true, false}) {
    SCOPED_TRACE(prompt);
    set_prompt(prompt);
    frame->balloons.clear();
    const std::wstring id = prompt ? L"d-on" : L"d-off";
    ASSERT_TRUE(running_download(id, L"标题 " + id));
    backend->pump();

    auto finished = row_of(id, L"标题 " + id);
    finished->quality = L"高清";
    finished->format = L"mp4";
    EXPECT_EQ(0, handle(posted(qel::UM_DOWNLOAD_ROW, std::move(finished))));
    // The finished row is a new one in another list, so the queue is emptied before its visibility
    // is read.
    backend->pump();

    // A failed search gives an empty control, which equals a default-made one.
    EXPECT_TRUE(frame->FindRow(ctl().xiazaizhong_listboxex, id) == control());
    const control done = frame->FindRow(ctl().yixiazai_listboxex, id);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done.props().visible);
    // Title, icon, size, quality, format, file.
    const std::vector<std::wstring> texts = texts_of(done);
    // The range below reads up to index 5, so a shorter row must stop the test here.
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(L"标题 " + id, texts[0]);
    // Index 1, the icon, is skipped. Indexes 2 to 5 must hold size, quality, format and file in
    // that order.
    EXPECT_EQ((std::vector<std::wstring>{L"5.00M", L"高清", L"mp4", id + L".mp4"}),
              std::vector<std::wstring>(texts.begin() + 2, texts.begin() + 6));
    EXPECT_EQ(nullptr, frame->FindDownloadingRecord(id));
    ASSERT_NE(nullptr, frame->FindDownloadedRecord(id));
    EXPECT_EQ(0, frame->FindDownloadedRecord(id)->state);
    // The record has changed lists, so the finished row must carry the address of the entry in the
    // downloaded list, not the one the running row was given.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(frame->FindDownloadedRecord(id)), done.data());
    if (prompt) {
      ASSERT_EQ(1u, frame->balloons.size());
      EXPECT_EQ(L"下载完成", frame->balloons[0].first);
      EXPECT_EQ(L"标题 " + id, frame->balloons[0].second);
    } else {
      EXPECT_TRUE(frame->balloons.empty());
    }
  }
}

TEST_F(TransferLists, AFinishedDownloadWhoseRowIsGoneAddsNothing) {
  set_prompt(true);
  ASSERT_TRUE(running_download(L"gone", L"t"));
  // Removing the row leaves its record in the running list, which gives the case tested here: a
  // record without a row.
  EXPECT_EQ(1, frame->RemoveRowByKey(L"xiazaizhong_listboxex", L"gone"));

  EXPECT_EQ(0, handle(posted(qel::UM_DOWNLOAD_ROW, row_of(L"gone", L"t"))));
  backend->pump();
  EXPECT_TRUE(rows_of(ctl().yixiazai_listboxex).empty());
  EXPECT_TRUE(frame->balloons.empty());
  // The finish depends on the row. Without one the record stays among the running downloads
  // instead of moving to the finished ones.
  EXPECT_NE(nullptr, frame->FindDownloadingRecord(L"gone"));
  // A null record is ignored.
  EXPECT_EQ(0, handle(word_message(qel::UM_DOWNLOAD_ROW, 0, 0)));
}

TEST_F(TransferLists, AFinishedUploadMovesItsRowAndKeepsItsRecordAtStageZero) {
  for (const bool prompt : {true, false}) {
    SCOPED_TRACE(prompt);
    set_prompt(prompt);
    frame->balloons.clear();
    const std::wstring id = prompt ? L"U-ON" : L"U-OFF";
    // The record starts at status 2, the default of running_upload, so the 0 checked below can
    // only come from the finish.
    ASSERT_TRUE(running_upload(id, L"片 " + id));
    backend->pump();

    EXPECT_EQ(0, handle(posted(qel::UM_UPLOAD_ROW, row_of(id, L"片 " + id))));
    backend->pump();
    EXPECT_FALSE(frame->FindRow(ctl().leak_listboxex, id));
    const control done = frame->FindRow(ctl().yishangchuan_listboxex, id);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done.props().visible);
    // Title, icon, size, file.
    const std::vector<std::wstring> texts = texts_of(done);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(L"片 " + id, texts[0]);
    EXPECT_EQ(L"5.00M", texts[2]);
    EXPECT_EQ(id + L".mp4", texts[3]);
    ASSERT_NE(nullptr, frame->FindUploadRecord(id));
    // Unlike a download, an upload stays findable through the same record lookup after it ends.
    // Only its status tells that it is finished.
    EXPECT_EQ(0, frame->FindUploadRecord(id)->status);
    EXPECT_EQ(prompt ? 1u : 0u, frame->balloons.size());
    if (prompt) {
      EXPECT_EQ(L"上传完成", frame->balloons[0].first);
    }
  }
  // No row: nothing; no record: the row goes, nothing is added.
  EXPECT_EQ(0, handle(posted(qel::UM_UPLOAD_ROW, row_of(L"nowhere"))));
  // The row is added directly because running_upload would create a record as well, and this case
  // needs a row that has none.
  qel::task_row lone;
  lone.id = L"lone";
  ASSERT_TRUE(frame->AddUploadingRow(lone));
  frame->balloons.clear();
  EXPECT_EQ(0, handle(posted(qel::UM_UPLOAD_ROW, row_of(L"lone"))));
  EXPECT_FALSE(frame->FindRow(ctl().leak_listboxex, L"lone"));
  EXPECT_FALSE(frame->FindRow(ctl().yishangchuan_listboxex, L"lone"));
  EXPECT_TRUE(frame->balloons.empty());
}

// A finish handled while a running row's own delete waits for its answer:
// the row has left the running list, so nothing is deleted, and the finished
// row keeps its record.
TEST_F(TransferLists, AFinishDuringARowsDeleteConfirmationKeepsTheFinishedRow) {
  ASSERT_TRUE(running_download(L"dv", L"下载"));
  ASSERT_TRUE(running_upload(L"UV", L"上传"));
  backend->pump();
  // The button is found by the start of its name within the row. Download and upload rows use the
  // same prefix, so one helper serves both lists.
  const auto delete_button = [](control list, const std::wstring& id) {
    return qel::list_items::find_prefixed(CMainFrame::FindRow(list, id), L"shangchuanzhong_shanchu_");
  };

  show_page(L"tab_wodexiazai");
  // The answer must be queued before the click, because the click opens the dialog and the answer
  // runs inside it. The order is: prompt text noted, finish handled, OK given. The delete
  // therefore resumes after the row has already moved.
  answer_prompt(true, [&] { handle(posted(qel::UM_DOWNLOAD_ROW, row_of(L"dv", L"下载"))); });
  platform::skin::click(delete_button(ctl().xiazaizhong_listboxex, L"dv"));
  const control done = frame->FindRow(ctl().yixiazai_listboxex, L"dv");
  ASSERT_TRUE(done);
  ASSERT_NE(nullptr, frame->FindDownloadedRecord(L"dv"));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(frame->FindDownloadedRecord(L"dv")), done.data());
  // A later link of the video is answered as one downloaded already.
  answer_prompt();
  frame->AddDownloadByUuid(L"dv");
  EXPECT_EQ((std::vector<std::wstring>{L"确定要删除吗？", L"该文件已下载过"}), prompts);

  show_page(L"tab_shangchuanzhongxin");
  answer_prompt(true, [&] { handle(posted(qel::UM_UPLOAD_ROW, row_of(L"UV", L"上传"))); });
  platform::skin::click(delete_button(ctl().leak_listboxex, L"UV"));
  // Two prompts came from the download half, so the upload's delete confirmation is the third. A
  // further one would mean that the finish had asked something too.
  EXPECT_EQ(3u, prompts.size());
  ASSERT_TRUE(frame->FindRow(ctl().yishangchuan_listboxex, L"UV"));
  ASSERT_NE(nullptr, frame->FindUploadRecord(L"UV"));
  EXPECT_EQ(0, frame->FindUploadRecord(L"UV")->status);
}

// Rows the views post reach their rows through the frame's queue, which
// keeps nothing afterwards.
TEST_F(TransferLists, PostedTransferRowsAreTakenAndWritten) {
  const control down = running_download(L"t1", L"旧的下载");
  const control up = running_upload(L"u1", L"旧的上传");
  // The posts that show the two new rows are handled first, leaving only the two updates in the
  // queue for the part under test.
  backend->pump();
  auto download = std::make_unique<task_row>();
  download->id = L"t1";
  download->state = 3;
  download->title = L"新的下载";
  download->speed = L"9kb/s";
  auto upload = std::make_unique<task_row>();
  upload->id = L"u1";
  upload->state = 4;
  upload->speed = L"4kb/s";
  upload->remaining = L"00:00:07";
  // post takes ownership of the record, so the pointer is not used again here.
  EXPECT_TRUE(frame->post(qel::UM_DOWNLOAD_UPDATE, 0, std::move(download)));
  EXPECT_TRUE(frame->post(qel::UM_UPLOAD_UPDATE, 0, std::move(upload)));
  backend->pump();
  EXPECT_EQ(0u, backend->queued());
  const std::vector<std::wstring> down_texts = texts_of(down), up_texts = texts_of(up);
  ASSERT_GE(down_texts.size(), 4u);
  ASSERT_GE(up_texts.size(), 5u);
  // Both rows were made in state 2. State 3 gives the paused look and state 4 the failed look, so
  // each style proves that the posted state reached its row.
  EXPECT_EQ(L"state_pause", down.first_child().props().style);
  EXPECT_EQ(L"新的下载", down_texts[1]);
  EXPECT_EQ(L"9kb/s", down_texts[3]);
  EXPECT_EQ(L"state_fail", up.first_child().props().style);
  EXPECT_EQ(L"4kb/s", up_texts[3]);
  EXPECT_EQ(L"00:00:07", up_texts[4]);
}

TEST_F(TransferLists, ProgressWritesTheRowAndTheStatusLineEvenWithoutARow) {
  const control row = running_download(L"AbC", L"电影");
  // The number in the status line comes from this counter, not from the rows, so the test sets it
  // by hand. With 0 the line would have no download part.
  frame->running_downloads = 1;
  auto progress = row_of(L"abc");  // rows match in any case
  progress->title.clear();
  progress->state = 2;
  progress->speed = L"120kb/s";
  progress->remaining = L"00:01:05";
  EXPECT_EQ(0, handle(posted(qel::UM_DOWNLOAD_UPDATE, std::move(progress))));
  backend->pump();
  const std::vector<std::wstring> texts = texts_of(row);
  ASSERT_GE(texts.size(), 7u);
  EXPECT_EQ(L"电影", texts[1]);  // an empty title leaves it
  EXPECT_EQ(L"5.00M", texts[2]);
  EXPECT_EQ(L"120kb/s", texts[3]);
  EXPECT_EQ(L"00:01:05", texts[4]);
  EXPECT_EQ(L"abc.mp4", texts[5]);
  EXPECT_EQ(L"state_upload", row.first_child().props().style);
  EXPECT_EQ(L"1个视频正在下载 下载速率：120kb/s", ctl().static_downloadnum.text());

  // No row has this id, yet its speed replaces 120kb/s in the status line. The count stays 1
  // because an update does not change the counter.
  auto elsewhere = row_of(L"not-shown");
  elsewhere->speed = L"7kb/s";
  EXPECT_EQ(0, handle(posted(qel::UM_DOWNLOAD_UPDATE, std::move(elsewhere))));
  EXPECT_EQ(L"1个视频正在下载 下载速率：7kb/s", ctl().static_downloadnum.text());
  // A posted message without its record is refused.
  EXPECT_EQ(1, handle(word_message(qel::UM_DOWNLOAD_UPDATE, 0, 0)));
  EXPECT_EQ(1, handle(word_message(qel::UM_UPLOAD_UPDATE, 0, 0)));
}

TEST_F(TransferLists, UploadProgressWritesStateSpeedAndRemainingTime) {
  const control row = running_upload(L"up1", L"clip");
  // One row exists but the counter says 2, and the line below reads 2 videos: the rows are not
  // counted.
  frame->running_uploads = 2;
  auto progress = row_of(L"UP1");
  // Empty fields must leave their cells alone. The row therefore keeps "clip.avi" and "3.00M" from
  // running_upload, while speed and time are overwritten.
  progress->title.clear();
  progress->file_name.clear();
  progress->size.clear();
  progress->state = 3;
  progress->speed = L"40kb/s";
  progress->remaining = L"00:00:09";
  EXPECT_EQ(0, handle(posted(qel::UM_UPLOAD_UPDATE, std::move(progress))));
  const std::vector<std::wstring> texts = texts_of(row);
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ((std::vector<std::wstring>{L"", L"clip.avi", L"3.00M", L"40kb/s", L"00:00:09"}),
            std::vector<std::wstring>(texts.begin(), texts.begin() + 5));
  // The fifth child, index 4, is the remaining time. It carries the same text as its tip.
  EXPECT_EQ(L"00:00:09", row.first_child().next_sibling().next_sibling().next_sibling().next_sibling().tip());
  EXPECT_EQ(L"state_pause", row.first_child().props().style);
  EXPECT_EQ(L"2个视频正在上传 上传速率：40kb/s", ctl().static_downloadnum.text());
}

TEST_F(TransferLists, StateLooks) {
  const control row = running_download(L"s", L"t");
  const control state = row.first_child();
  struct look {
    int state;
    const wchar_t* style;
  };
  // States 1, 2 and 3 have looks of their own. 4, 7 and 0 share the failed look, so a state
  // without its own look is drawn as a failure.
  for (const look& l : {look{1, L"state_wait"}, look{2, L"state_upload"}, look{3, L"state_pause"},
                        look{4, L"state_fail"}, look{7, L"state_fail"}, look{0, L"state_fail"}}) {
    SCOPED_TRACE(l.state);
    task_row r;
    r.id = L"s";
    r.state = l.state;
    // The renderer is called directly and finds the row by r.id. The same row is drawn again in
    // each pass, so a style left from the pass before would show up as a mismatch.
    frame->RenderDownloadRow(r);
    EXPECT_EQ(l.style, state.props().style);
  }
}

TEST_F(TransferLists, RecordIdsMatchExactly) {
  running_download(L"AbC", L"t", 2);
  // Rows are matched in any case, but records are not: "abc" finds nothing and "AbC" keeps state 2
  // until it is named exactly.
  frame->SetDownloadState(L"abc", 3);
  EXPECT_EQ(2, frame->FindDownloadingRecord(L"AbC")->state);
  EXPECT_EQ(nullptr, frame->FindDownloadingRecord(L"abc"));
  frame->SetDownloadState(L"AbC", 3);
  EXPECT_EQ(3, frame->FindDownloadingRecord(L"AbC")->state);

  running_upload(L"Up", L"t", 2);
  frame->SetUploadState(L"UP", 4);
  EXPECT_EQ(2, frame->FindUploadRecord(L"Up")->status);
  frame->SetUploadState(L"Up", 4);
  EXPECT_EQ(4, frame->FindUploadRecord(L"Up")->status);
  frame->SetUploadState(L"none", 1);  // nothing to change
}

// State 0 moves the record; the row that still shows it holds the copy.
TEST_F(TransferLists, AFinishedStateMovesTheRecordAndTheRowFollows) {
  const control row = running_download(L"m", L"t");
  frame->SetDownloadState(L"m", 0);
  EXPECT_EQ(nullptr, frame->FindDownloadingRecord(L"m"));
  ASSERT_NE(nullptr, frame->FindDownloadedRecord(L"m"));
  // running_download stored the address of the running record in the row. That record has left its
  // list, so the row must now give the address of the downloaded one.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(frame->FindDownloadedRecord(L"m")), row.data());
}

TEST_F(TransferLists, RemoveRowByKeyIgnoresCase) {
  running_download(L"Row1", L"t");
  // The result tells whether a row went: 1 for a removal, 0 when no such row is left or the list's
  // name is unknown.
  EXPECT_EQ(1, frame->RemoveRowByKey(L"xiazaizhong_listboxex", L"rOW1"));
  EXPECT_EQ(0, frame->RemoveRowByKey(L"xiazaizhong_listboxex", L"row1"));
  EXPECT_EQ(0, frame->RemoveRowByKey(L"no_such_list", L"row1"));
  EXPECT_TRUE(rows_of(ctl().xiazaizhong_listboxex).empty());
  EXPECT_TRUE(ctl().xiazaizhong_listboxex.first_child());  // the template stays
}

TEST_F(TransferLists, TheRowRefreshRedrawsOnlyItsOwnListsAndFreesTheId) {
  const control row = running_download(L"r", L"t");
  // The post that shows the new row is handled before the redraws are counted, so it cannot add to
  // the number compared below.
  backend->pump();
  const int before = row.props().redraws;
  auto id = [](const wchar_t* text) { return std::make_unique<std::wstring>(text); };
  const auto list_word = static_cast<platform::ui::WPARAM>(ctl().xiazaizhong_listboxex.word());
  // wparam names the list and the message owns the id string. "R" finds row "r", which is redrawn
  // once.
  EXPECT_EQ(0, handle(platform::ui::message(frame->handle(), qel::UM_SHOW_LIST_ITEM, list_word, id(L"R"))));
  EXPECT_EQ(before + 1, row.props().redraws);
  // An empty id is accepted with 0 but redraws nothing, as the final count shows.
  EXPECT_EQ(0, handle(platform::ui::message(frame->handle(), qel::UM_SHOW_LIST_ITEM, list_word, id(L""))));
  EXPECT_EQ(1, handle(platform::ui::message(frame->handle(), qel::UM_SHOW_LIST_ITEM, 0, id(L"r"))));
  // The finished downloads are not among the lists this message serves, so it returns 1, as for a
  // zero list word. An absent id in a served list still returns 0.
  const auto other = static_cast<platform::ui::WPARAM>(ctl().yixiazai_listboxex.word());
  EXPECT_EQ(1, handle(platform::ui::message(frame->handle(), qel::UM_SHOW_LIST_ITEM, other, id(L"r"))));
  EXPECT_EQ(0, handle(platform::ui::message(frame->handle(), qel::UM_SHOW_LIST_ITEM, list_word, id(L"absent"))));
  EXPECT_EQ(before + 1, row.props().redraws);
}

// Posted controls that died before their message: nothing happens.
TEST_F(TransferLists, DeadControlsPostedChangeNothing) {
  const control row = running_download(L"late", L"t");
  // Deleted before its showing (posted by the renderer) is handled.
  EXPECT_EQ(1, frame->RemoveRowByKey(L"xiazaizhong_listboxex", L"late"));
  EXPECT_FALSE(row.alive());
  backend->pump();
  for (const platform::ui::UINT message :
       {qel::UM_SHOW_PUBLISHED_ITEM, qel::UM_SHOW_PENDING_ITEM, qel::UM_SHOW_REJECTED_ITEM, qel::UM_REDRAW_CONTROL,
        qel::UM_REDRAW_CONTROL_2, qel::UM_RESET_CONTROL, qel::UM_SHOW_DOWNLOAD_ITEM, qel::UM_SHOW_UPLOAD_ITEM,
        qel::UM_SHOW_LIST_ITEM_LOCKED}) {
    SCOPED_TRACE(message);
    const int redraws = ctl().fabushibei_listboxex.props().redraws;
    // The dead row's word is still sent, as a late post would send it. The handler must see that
    // it no longer names a live control; a zero word gets the same answer.
    EXPECT_EQ(0, handle(word_message(message, 0, row.word())));
    EXPECT_EQ(0, handle(word_message(message, 0, 0)));
    EXPECT_EQ(redraws, ctl().fabushibei_listboxex.props().redraws);
  }
  EXPECT_FALSE(frame->FindRow(ctl().xiazaizhong_listboxex, L"late"));
}

TEST_F(TransferLists, NewRowsAreShownByTheirPosts) {
  const control down = running_download(L"d", L"下载");
  const control up = running_upload(L"u", L"上传");
  // A row is created hidden and a posted message shows it, so it stays invisible until the pump.
  EXPECT_FALSE(down.props().visible);
  EXPECT_FALSE(up.props().visible);
  backend->pump();
  EXPECT_TRUE(down.props().visible);
  EXPECT_TRUE(up.props().visible);
  EXPECT_EQ((std::vector<std::wstring>{L"d"}), rows_of(ctl().xiazaizhong_listboxex));
  EXPECT_EQ(L"state_upload", down.first_child().props().style);
  EXPECT_EQ(L"下载", down.first_child().next_sibling().text());
  // No id, no row.
  EXPECT_FALSE(frame->AddDownloadingRow(task_row()));
}

// Progress and then a failure of one download, reported by the engine's
// thread through the real view: the row ends failed.
TEST_F(TransferLists, AFailureAfterProgressLeavesTheRowFailed) {
  const control row = running_download(L"f1", L"t");
  // The view is fetched on the UI thread, and the engine thread gets just the pointer.
  auto* view = frame->view_of_kind(6);
  std::thread engine([view] {
    qel::view::up_down progress;
    progress.id = L"f1";
    progress.speed = 10;
    progress.percent = 100;
    progress.total_size = 100000;
    view->show_progress(progress, 7);
    qel::io_error e = qel::make_error<qel::io_error>(3, "下载失败");
    // The id attached to the error ties the failure to this download; the message text does not
    // name it.
    e << qel::extrinfo_record(L"f1");
    view->error(e);
  });
  // Joining before the pump puts both reports in the queue, progress first, so the failure is the
  // last one applied.
  engine.join();
  backend->pump();
  EXPECT_EQ(L"state_fail", row.first_child().props().style);
  // The third child is the size cell. It ends as "unknown" although the progress gave a total of
  // 100000.
  EXPECT_EQ(L"未知", row.first_child().next_sibling().next_sibling().text());
  EXPECT_EQ(4, frame->FindDownloadingRecord(L"f1")->state);
}

TEST_F(TransferLists, PointerOverAListFocusesItsScrollBar) {
  ASSERT_EQ(0, platform::skin::raise_event(ctl().leak_listboxex, platform::skin::list_pointer_enter));
  EXPECT_EQ(19, frame->last_event_row());
  // The scroll bar is found by the list's own name with "_scrollbar" added.
  EXPECT_EQ(named(L"leak_listboxex_scrollbar"), platform::skin::GetFocusPlugin(frame->handle()));
}

TEST_F(TransferLists, TheUserPanelShowsTheName) {
  frame->ShowUserPanel(L"小明");
  EXPECT_EQ(L"小明", named(L"name_maringcall").text());
  EXPECT_EQ(L"小明", ctl().btn_login.text());
}

TEST(StatusLine, ChineseTexts) {
  struct row {
    int d, u;
    const wchar_t* text;
  };
  // A part whose count is 0 is left out together with its rate, so 0,0 gives an empty text. With
  // both counts above 0 a single space joins the parts, downloads first.
  for (const row& r : {row{0, 0, L""}, row{1, 0, L"1个视频正在下载 下载速率：5kb/s"},
                       row{0, 2, L"2个视频正在上传 上传速率：0kb/s"},
                       row{1, 1, L"1个视频正在下载 下载速率：5kb/s 1个视频正在上传 上传速率：0kb/s"},
                       row{2, 3, L"2个视频正在下载 下载速率：5kb/s 3个视频正在上传 上传速率：0kb/s"}}) {
    SCOPED_TRACE(std::to_string(r.d) + "," + std::to_string(r.u));
    EXPECT_EQ(r.text, qel::status_line_text(r.d, r.u, L"5kb/s", L"0kb/s"));
  }
}

}  // namespace
