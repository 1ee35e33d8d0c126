// The download and upload views against a recording frame: what they post,
// in which order, and on which thread the frame's operations run.
#include "client/core/errors.h"
#include "client/core/ui_text.h"
#include "client/records/transfer_records.h"
#include "client/ui/views/content_views.h"
#include "client/ui/views/make_view.h"
#include "client/ui/views/my_views.h"
#include "client/ui/views/row_texts.h"
#include "client/ui/views/transfer_views.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/views/recording_frame.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using qel::task_row;
using qel_test::recording_frame;

class TransferViews : public qel_test::headless_ui {
 protected:
  // Both views report to the same frame, so its record shows download and upload calls in one
  // common order.
  void SetUp() override {
    downloads.set_frame(&frame);
    uploads.set_frame(&frame);
  }
  // Runs f on a thread of its own, as the engine's callback thread would.
  template <class F>
  static void on_worker(F f) {
    std::thread worker(f);
    // Joining before returning means that everything f posted is already queued when the test
    // pumps, and that the locals f captured by reference outlive the thread.
    worker.join();
  }
  static qel::view::record download(const std::wstring& id, int state) {
    qel::view::down_video d;
    d.id = id;
    d.title = L"title " + id;
    d.state = state;
    d.set_path(L"/downloads/" + id + L".mp4");
    // 5 * 1024000 + 1000 is 5121000 bytes. Divided by 1048576 that is 4.883..., the "4.88M"
    // expected in the row.
    d.size = 5 * 1024000 + 1000;
    d.quality = L"高清";
    return qel::view::copy_of(d);
  }
  static qel::view::record upload(const std::wstring& id, int status) {
    qel::view::meta m;
    m.id = id;
    m.title = L"up " + id;
    m.status = status;
    // The folder is meant not to exist, so the size of the file cannot be read and the row shows
    // "0.00M".
    m.file_path = L"/nowhere/" + id + L".avi";
    return qel::view::copy_of(m);
  }
  // Half of 1000000 bytes is left, and a speed of 100 counts as 100000 bytes per second, so the
  // remaining time is 5 seconds.
  static qel::view::up_down progress(const std::wstring& id) {
    qel::view::up_down p;
    p.id = id;
    p.speed = 100;
    p.percent = 50;
    p.total_size = 1000000;
    return p;
  }
  static qel::io_error failure(int code, const std::wstring* id) {
    qel::io_error e = qel::make_error<qel::io_error>(code, "坏了");
    // The id is attached only when one is given. A null id makes an error that has a code and a
    // text but names no transfer.
    if (id) e << qel::extrinfo_record(*id);
    return e;
  }

  // Declared before the views, so it is built before them and destroyed after them. They hold a
  // pointer to it from SetUp on.
  recording_frame frame;
  qel::download_view downloads;
  qel::upload_view uploads;
};

TEST_F(TransferViews, MakeViewGivesTheSevenViewsAndNothingElse) {
  // Valid numbers run from 1 to 7. The values just outside, 0 and 8, and a negative one give null
  // instead of a view.
  EXPECT_EQ(nullptr, qel::make_view(0));
  EXPECT_EQ(nullptr, qel::make_view(8));
  EXPECT_EQ(nullptr, qel::make_view(-1));
  EXPECT_TRUE(dynamic_cast<qel::search_view*>(qel::make_view(1).get()));
  EXPECT_TRUE(dynamic_cast<qel::upload_view*>(qel::make_view(2).get()));
  EXPECT_TRUE(dynamic_cast<qel::hot_album_view*>(qel::make_view(3).get()));
  const auto mine = qel::make_view(4);
  EXPECT_TRUE(dynamic_cast<qel::my_videos_view*>(mine.get()));
  // The my-videos view must also be reachable as a row remover, which is looked up from the plain
  // view pointer.
  EXPECT_TRUE(qel::row_remover_of(mine.get()));
  EXPECT_TRUE(dynamic_cast<qel::newest_recommand_view*>(qel::make_view(5).get()));
  EXPECT_TRUE(dynamic_cast<qel::download_view*>(qel::make_view(6).get()));
  EXPECT_TRUE(dynamic_cast<qel::my_message_view*>(qel::make_view(7).get()));
}

TEST_F(TransferViews, ThreeDownloadRecordsGiveThreeRowsInOrderEachWithItsState) {
  on_worker([&] { downloads.show_list({download(L"a", 2), download(L"b", 3), download(L"c", 1)}, 7); });
  // show_list on the worker only posts. The frame's operations run when the test's thread pumps,
  // so at this point there must be no call.
  EXPECT_TRUE(frame.calls().empty());  // nothing ran on the worker
  ui().pump();
  const auto posts = frame.posts();
  ASSERT_EQ(3u, posts.size());
  const wchar_t* ids[] = {L"a", L"b", L"c"};
  const int states[] = {2, 3, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(qel::UM_DOWNLOAD_UPDATE, posts[i].message);
    EXPECT_EQ(ids[i], posts[i].row.id);
    EXPECT_EQ(states[i], posts[i].row.state);
  }
  EXPECT_EQ(L"4.88M", posts[0].row.size);
  EXPECT_EQ(L"a.mp4", posts[0].row.file_name);
  EXPECT_EQ(L"mp4", posts[0].row.format);
  EXPECT_EQ(L"高清", posts[0].row.quality);
  EXPECT_EQ(L"title a", posts[0].row.title);
  // Each row also sets its state on the frame, in the order of the records, so the second entry
  // belongs to "b" with state 3.
  const auto states_set = frame.calls_named("SetDownloadState");
  ASSERT_EQ(3u, states_set.size());
  EXPECT_EQ(L"b", states_set[1].a);
  EXPECT_EQ(L"3", states_set[1].b);
  for (const auto& call : frame.calls()) EXPECT_EQ(std::this_thread::get_id(), call.thread);
}

TEST_F(TransferViews, ADownloadFailureWithoutIdGivesAFailedRowWithAnEmptyId) {
  on_worker([&] { downloads.error(failure(3, nullptr)); });
  ui().pump();
  const auto posts = frame.posts();
  ASSERT_EQ(1u, posts.size());
  EXPECT_EQ(L"", posts[0].row.id);
  // Code 3 marks a download as failed: state 4, with the failure text in the size column. Without
  // an id the row is still posted, with an empty one.
  EXPECT_EQ(4, posts[0].row.state);
  EXPECT_EQ(std::wstring(qel::ui_text[49]), posts[0].row.size);
  const auto balloons = frame.calls_named("ShowBalloon");
  ASSERT_EQ(1u, balloons.size());
  EXPECT_EQ(L"error", balloons[0].a);
  EXPECT_EQ(L"坏了", balloons[0].b);
  ASSERT_EQ(1u, frame.calls_named("SetDownloadState").size());
  EXPECT_EQ(L"4", frame.calls_named("SetDownloadState")[0].b);
}

TEST_F(TransferViews, OtherDownloadErrorsShowOnlyTheBalloon) {
  const std::wstring id = L"x";
  // Only code 3 makes a failed row. These five codes give one balloon each even though an id is
  // attached, and the error without a record adds nothing, so five calls are all there may be.
  for (int code : {0, 1, 2, 4, 12002}) downloads.error(failure(code, &id));
  downloads.error(qel::io_error());  // no error record: nothing at all
  ui().pump();
  EXPECT_TRUE(frame.posts().empty());
  EXPECT_EQ(5u, frame.calls_named("ShowBalloon").size());
  EXPECT_EQ(5u, frame.calls().size());
}

// Progress and failure travel through the same queue, so the failed row is handled last and stays.
// If the failure took a quicker way, a progress row still waiting could overwrite it and the
// transfer would look as if it were running. The failing code is 3 for downloads and 2 for
// uploads.
TEST_F(TransferViews, AFailureAfterProgressLeavesTheRowFailed) {
  const std::wstring id = L"t1";
  const std::wstring upload_id = L"u1";
  on_worker([&] {
    downloads.show_progress(progress(id), 7);
    downloads.show_progress(progress(id), 7);
    downloads.error(failure(3, &id));
    uploads.show_progress(progress(L"u1"), 7);
    uploads.error(failure(2, &upload_id));
  });
  ui().pump();
  const auto rows = frame.rows();
  EXPECT_EQ(4, rows.at(id).state);
  EXPECT_EQ(4, rows.at(L"u1").state);
  EXPECT_EQ(std::wstring(qel::ui_text[49]), rows.at(L"u1").size);
}

TEST_F(TransferViews, UploadItemsByState) {
  on_worker([&] {
    uploads.show_item(upload(L"one", 1), 7);  // nothing
    uploads.show_progress(progress(L"p"), 7);
    uploads.show_item(upload(L"p", 2), 7);
    uploads.show_item(upload(L"p", 3), 7);
    uploads.show_item(upload(L"done", 0), 6);
  });
  ui().pump();
  const auto posts = frame.posts();
  // Status 1 posts nothing. The progress, status 2, status 3 and status 0 make the four posts, in
  // that order.
  ASSERT_EQ(4u, posts.size());
  EXPECT_EQ(qel::UM_UPLOAD_UPDATE, posts[1].message);
  EXPECT_EQ(2, posts[1].row.state);
  EXPECT_EQ(3, posts[2].row.state);
  EXPECT_EQ(3, frame.rows().at(L"p").state);
  // Status 0 is posted as UM_UPLOAD_ROW instead of an update, so it also sets no upload state:
  // only statuses 2 and 3 appear in the two SetUploadState calls below.
  EXPECT_EQ(qel::UM_UPLOAD_ROW, posts[3].message);
  EXPECT_EQ(L"done.avi", posts[3].row.file_name);
  EXPECT_EQ(L"up done", posts[3].row.title);
  EXPECT_EQ(L"0.00M", posts[3].row.size);  // the file cannot be opened
  const auto states = frame.calls_named("SetUploadState");
  ASSERT_EQ(2u, states.size());
  EXPECT_EQ(L"2", states[0].b);
  EXPECT_EQ(L"3", states[1].b);
  EXPECT_EQ(0u, frame.rows().count(L"one"));
}

// Code 1 from an upload gives a prompt, state 4 and a balloon with the same text, but no row. The
// prompt must wait for the pump, as it belongs on the UI thread.
TEST_F(TransferViews, RefusedDescriptiveDataPromptsOnTheUiThread) {
  on_worker([&] { uploads.error(failure(1, nullptr)); });
  EXPECT_TRUE(frame.calls_named("PromptText").empty());
  ui().pump();
  const auto prompts = frame.calls_named("PromptText");
  ASSERT_EQ(1u, prompts.size());
  EXPECT_EQ(std::wstring(qel::ui_text[55]), prompts[0].a);
  EXPECT_EQ(std::this_thread::get_id(), prompts[0].thread);
  ASSERT_EQ(1u, frame.calls_named("SetUploadState").size());
  EXPECT_EQ(L"4", frame.calls_named("SetUploadState")[0].b);
  EXPECT_EQ(std::wstring(qel::ui_text[55]), frame.calls_named("ShowBalloon")[0].b);
  EXPECT_TRUE(frame.posts().empty());
}

TEST_F(TransferViews, CountsSetTheFrameStateAndPostTheirOperations) {
  on_worker([&] {
    downloads.set_count(3);
    uploads.set_count(2);
    downloads.set_count(-1);
    uploads.set_count(-1);
  });
  // The counts and flags are set directly on the worker, so they can be read before the pump. A
  // count of -1 sets the finished flag and leaves the last running count, here 3 and 2.
  EXPECT_EQ(3, frame.running_downloads.load());
  EXPECT_EQ(2, frame.running_uploads.load());
  EXPECT_TRUE(frame.downloads_finished.load());
  EXPECT_TRUE(frame.uploads_finished.load());
  ui().pump();
  // The four set_count calls leave two of each operation in the queue, which run only now.
  EXPECT_EQ(2u, frame.calls_named("UpdateStatusText").size());
  EXPECT_EQ(2u, frame.calls_named("ShutdownIfTransfersDone").size());
}

TEST_F(TransferViews, ProgressRowsCarrySpeedAndRemainingTime) {
  downloads.show_progress(progress(L"d"), 7);
  ui().pump();
  const auto posts = frame.posts();
  ASSERT_EQ(1u, posts.size());
  EXPECT_EQ(L"100kb/s", posts[0].row.speed);
  EXPECT_EQ(L"00:00:05", posts[0].row.remaining);
}

TEST(RowTexts, RemainingTime) {
  // The time is the bytes still to come divided by speed * 1000. For example, 3661000000 bytes at
  // speed 1000 take 3661 seconds, which is 01:01:01. That total does not fit in 32 signed bits,
  // hence the 64-bit fields. Speed 0 gives dashes instead of a division, a percentage above 100
  // counts as nothing left, and 4000000000 seconds are cut to 99:59:59.
  struct {
    std::int64_t total;
    int percent;
    std::int64_t speed;
    const wchar_t* text;
  } cases[] = {
      {1000000, 50, 100, L"00:00:05"},          // half of 1 MB at 100 KiB/s
      {1000000, 0, 100, L"00:00:10"},
      {1000000, 100, 100, L"00:00:00"},
      {3600000000LL, 0, 1000, L"01:00:00"},
      {3661000000LL, 0, 1000, L"01:01:01"},
      {1000000, 50, -100, L"00:00:05"},          // the absolute speed
      {1000000, 50, 0, L"--:--:--"},             // nothing to tell
      {4000000000000LL, 0, 1, L"99:59:59"},      // capped
      {1000000, 150, 100, L"00:00:00"},          // past 100 %
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.text, qel::row_remaining_text(c.total, c.percent, c.speed)) << c.total << " " << c.percent;
  // Sizes are divided by 1048576 and shown with two decimals: 1900000 gives 1.81. The unit stays M
  // however large the file, so 4 GiB reads 4096.00M, and a negative size is shown as zero.
  const struct {
    std::int64_t bytes;
    const wchar_t* text;
  } sizes[] = {
      {0, L"0.00M"},           {85132, L"0.08M"},         {1900000, L"1.81M"},
      {1048576, L"1.00M"},     {4LL << 30, L"4096.00M"},  {-1, L"0.00M"},  // not known
  };
  for (const auto& c : sizes) EXPECT_EQ(c.text, qel::row_size_text(c.bytes)) << c.bytes;
  // The sign of the speed is dropped, as it is in the remaining time.
  EXPECT_EQ(L"7kb/s", qel::row_speed_text(-7));
}

}  // namespace
