// The download centre end to end, headless: the frame's real download
// controller and engine (libtarvex.so) against the local site, whose video
// parts come slowly so a download stays running; prompts answered by script.
// Start, pause, delete (with a row rendered from another thread while the
// confirmation waits), a finished download forgotten, and sign-out and
// sign-in reloading the lists once.
//
// The URL table is read once per process, so each test needs a process of its
// own (as ctest runs them): a second test in the same process would ask the
// first test's site for the video addresses.
#include "client/controllers/config_controler.h"
#include "client/core/files.h"
#include "client/core/text.h"
#include "client/transfer/download_list.h"
#include "client/transfer/list_files.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/frame/transfer_selection.h"
#include "client/ui/prompt_dialog.h"
#include "platform/files/replace_file.h"
#include "tests/fakesite/transfer_site.h"
#include "tests/transfer/media_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/frame/transfer_frame_fixture.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;

class DownloadCentreEngine : public qel_test::transfer_frame {
 protected:
  void SetUp() override {
    // The client asks the web-API host for a video's addresses.
    api.http().on("GET", fakesite::transfer_site::page_address_path,
                  [this](const fakesite::request& r) { return site.answer(r); });
    folder = qel_test::fresh_dir("downloads");
    // No engine history or download list of an earlier test.
    const fs::path data = platform::to_path(qel::app_data_folder());
    for (fs::directory_iterator it(data), end; it != end; ++it) fs::remove_all(it->path());
    transfer_frame::SetUp();
    frame->settings()->path = platform::from_path(folder) + L"/";
    frame->settings()->maxdowncount = 1;
    frame->settings()->Save();
    show_page(L"tab_wodexiazai");
  }
  void TearDown() override {
    *slow = false;
    transfer_frame::TearDown();
  }

  void sign_in() {
    frame->user_object().username = user_name;
    frame->user_object().access_token = L"token";
    frame->OnSignedIn();
    backend->pump();
  }

  // A video whose one part comes 1000 bytes every 250 ms while `slow` holds.
  void serve_slow_video(const std::string& vid, const std::string& title) {
    const std::string path = "/slow/" + vid;
    const std::shared_ptr<std::atomic<bool>> paced = slow;
    site.http().on("GET", path, [paced](const fakesite::request&) {
      fakesite::reply reply = fakesite::reply::text(std::string(400000, 'x'));
      if (*paced) {
        reply.chunk_size = 1000;
        reply.pace = std::chrono::milliseconds(250);
      }
      return reply;
    });
    fakesite::video_streams streams;
    streams.title = title;
    streams.sd.push_back({site.http().url(path), "1000"});
    site.add_video(vid, streams);
  }

  int state_of(const std::wstring& id) {
    const qel::view::down_video* r = frame->FindDownloadingRecord(id);
    return r ? r->state : -1;
  }
  std::wstring look_of(const std::wstring& id) {
    return CMainFrame::FindRow(ctl().xiazaizhong_listboxex, id).first_child().props().style;
  }
  // A click on the row's box when it does not show the check yet.
  void tick(control list, const std::wstring& id, int check = 1) {
    const control box = qel::transfer_selection::check_box(CMainFrame::FindRow(list, id));
    if (box.check() != check) platform::skin::click(box);
    EXPECT_EQ(check, box.check());
  }

  std::size_t files_in(const fs::path& dir) {
    std::size_t n = 0;
    for (fs::recursive_directory_iterator it(dir), end; it != end; ++it) n += fs::is_regular_file(it->path());
    return n;
  }

  // Two downloads added through the frame: with one slot, a runs and b waits.
  void add_two() {
    serve_slow_video("va", "Clip A");
    serve_slow_video("vb", "Clip B");
    frame->AddDownloadByUuid(L"va");
    frame->AddDownloadByUuid(L"vb");
    ASSERT_TRUE(pump_until([&] { return state_of(L"va") == 2 && frame->running_downloads == 1; }));
    EXPECT_EQ(1, state_of(L"vb"));
  }

  // The engine keeps the tasks of a user for the whole process: each test
  // signs in a user of its own.
  const std::wstring user_name =
      qel::utf8_to_wide(std::string("ann-") + testing::UnitTest::GetInstance()->current_test_info()->name());
  fakesite::transfer_site site;
  std::shared_ptr<std::atomic<bool>> slow = std::make_shared<std::atomic<bool>>(true);
  fs::path folder;
};

TEST_F(DownloadCentreEngine, PauseStopsOnlyTheRunningOneAndStartRestartsBoth) {
  sign_in();
  add_two();
  const control list = ctl().xiazaizhong_listboxex;

  // The waiting one paused: it shows paused at once.
  tick(list, L"vb");
  EXPECT_EQ(0, platform::skin::click(ctl().xiazaizhong_zhanting));
  EXPECT_EQ(3, state_of(L"vb"));
  EXPECT_EQ(L"state_pause", look_of(L"vb"));
  EXPECT_EQ(2, state_of(L"va"));

  // Both checked: the running one stops in the engine, the paused one is left.
  tick(list, L"va");
  EXPECT_TRUE(ctl().xiazaizhong_kaishi.enabled() && ctl().xiazaizhong_zhanting.enabled());
  platform::skin::click(ctl().xiazaizhong_zhanting);
  EXPECT_EQ(3, state_of(L"va"));
  EXPECT_EQ(3, state_of(L"vb"));
  EXPECT_TRUE(pump_until([&] { return frame->running_downloads == 0; }));
  EXPECT_TRUE(ctl().xiazaizhong_kaishi.enabled());
  EXPECT_FALSE(ctl().xiazaizhong_zhanting.enabled());

  // Start: the first takes the one slot, the second stays queued (state 1).
  platform::skin::click(ctl().xiazaizhong_kaishi);
  EXPECT_EQ(1, state_of(L"vb"));
  EXPECT_EQ(L"state_wait", look_of(L"vb"));
  EXPECT_FALSE(frame->downloads_finished);
  EXPECT_TRUE(pump_until([&] { return state_of(L"va") == 2 && frame->running_downloads == 1; }));
  EXPECT_FALSE(ctl().xiazaizhong_kaishi.enabled());
  EXPECT_TRUE(ctl().xiazaizhong_zhanting.enabled());
  EXPECT_TRUE(prompts.empty());
}

// A paused download started again and paused before the engine reported it
// running (its address request still open): the pause stops it.
TEST_F(DownloadCentreEngine, PauseRightAfterStartPauses) {
  sign_in();
  serve_slow_video("va", "Clip A");
  // Every address request after the first is answered late.
  auto asked = std::make_shared<std::atomic<int>>(0);
  api.http().on("GET", fakesite::transfer_site::page_address_path, [this, asked](const fakesite::request& r) {
    if ((*asked)++ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return site.answer(r);
  });
  frame->AddDownloadByUuid(L"va");
  ASSERT_TRUE(pump_until([&] { return state_of(L"va") == 2 && frame->running_downloads == 1; }));
  const control list = ctl().xiazaizhong_listboxex;
  tick(list, L"va");
  platform::skin::click(ctl().xiazaizhong_zhanting);
  ASSERT_TRUE(pump_until([&] { return frame->running_downloads == 0 && look_of(L"va") == L"state_pause"; }));
  ASSERT_EQ(3, state_of(L"va"));

  // Start, then pause before any report of the engine is handled.
  platform::skin::click(ctl().xiazaizhong_kaishi);
  EXPECT_EQ(1, state_of(L"va"));
  EXPECT_EQ(L"state_wait", look_of(L"va"));
  EXPECT_EQ(1, frame->running_downloads);
  platform::skin::click(ctl().xiazaizhong_zhanting);
  EXPECT_EQ(3, state_of(L"va"));
  EXPECT_EQ(L"state_pause", look_of(L"va"));
  EXPECT_EQ(0, frame->running_downloads) << "no stop was sent";
  EXPECT_TRUE(ctl().xiazaizhong_kaishi.enabled());
  EXPECT_FALSE(ctl().xiazaizhong_zhanting.enabled());

  // Started once more, it runs again.
  platform::skin::click(ctl().xiazaizhong_kaishi);
  EXPECT_TRUE(pump_until([&] { return state_of(L"va") == 2 && frame->running_downloads == 1; }));
  EXPECT_TRUE(prompts.empty());
}

// The server of a part stops answering: no progress comes, and within five
// seconds of the last report the row and the status line read 0kb/s (the row
// with no time left); once the server answers, the download goes on to its
// end.
TEST_F(DownloadCentreEngine, AServerThatStopsAnsweringShowsZeroUntilItAnswers) {
  sign_in();
  fakesite::video_streams streams;
  streams.title = "Quiet";
  for (int i = 0; i < 2; ++i) {
    const fs::path clip = qel_test::test_dir() / ("quiet-" + std::to_string(i) + ".mp4");
    transfer_test::media_spec spec;
    spec.seconds = 1;
    transfer_test::write_media(clip, spec);
    const std::string bytes = qel_test::slurp(clip);
    // Each part is asked twice: its size first, then its bytes.
    const std::string path = "/quiet/" + std::to_string(i);
    site.http().on("GET", path, [bytes, i, asked = std::make_shared<std::atomic<int>>(0)](const fakesite::request&) {
      fakesite::reply reply = fakesite::reply::text(bytes);
      if ((*asked)++ == 0) return reply;
      if (i == 0) {
        // In ten pieces over two and a half seconds: progress with a speed
        // (a part's progress is measured every two seconds).
        reply.chunk_size = bytes.size() / 10 + 1;
        reply.pace = std::chrono::milliseconds(250);
      } else {
        // Only well after the quiet period.
        reply.delay = std::chrono::seconds(10);
      }
      return reply;
    });
    streams.sd.push_back({site.http().url(path), "1000"});
  }
  site.add_video("vq", streams);
  frame->AddDownloadByUuid(L"vq");

  const auto speed = [&] {
    const control row = CMainFrame::FindRow(ctl().xiazaizhong_listboxex, L"vq");
    return row ? texts_of(row).at(3) : std::wstring(L"(gone)");
  };
  // When the row last showed a new speed: no later than the last report.
  auto last_moving = std::chrono::steady_clock::now();
  std::wstring moving_speed;
  ASSERT_TRUE(pump_in_time_until([&] {
    const std::wstring now = speed();
    if (now != moving_speed && now != L"0kb/s" && now.size() > 4 && now.compare(now.size() - 4, 4, L"kb/s") == 0) {
      moving_speed = now;
      last_moving = std::chrono::steady_clock::now();
    }
    return !moving_speed.empty() && now == L"0kb/s";
  })) << "the row kept " << qel::wide_to_utf8(speed());
  const auto quiet_for = std::chrono::steady_clock::now() - last_moving;
  EXPECT_LT(quiet_for, std::chrono::seconds(8)) << "5 s and the timer's second, with room for a loaded machine";
  EXPECT_EQ(L"--:--:--", texts_of(CMainFrame::FindRow(ctl().xiazaizhong_listboxex, L"vq")).at(4))
      << "no time left at 0kb/s";
  EXPECT_NE(std::wstring::npos, ctl().static_downloadnum.text().find(L"下载速率：0kb/s"))
      << qel::wide_to_utf8(ctl().static_downloadnum.text());
  EXPECT_EQ(L"state_upload", look_of(L"vq")) << "still running";

  // The server answers: the download ends and is listed as finished.
  ASSERT_TRUE(pump_in_time_until([&] { return frame->FindDownloadedRecord(L"vq") != nullptr; }));
  EXPECT_TRUE(rows_of(ctl().xiazaizhong_listboxex).empty());
}

TEST_F(DownloadCentreEngine, DeleteAsksFirstAndEndsTheTasksWithTheirParts) {
  sign_in();
  add_two();
  const control list = ctl().xiazaizhong_listboxex;
  ASSERT_TRUE(pump_until([&] { return files_in(folder) > 0; })) << "the running download writes its part";
  tick(list, L"va");
  tick(list, L"vb");

  // Cancel: nothing changes.
  answer_prompt(false);
  platform::skin::click(ctl().xiazaizhong_shanchu);
  EXPECT_EQ((std::vector<std::wstring>{L"确定要删除吗？"}), prompts);
  EXPECT_EQ(2u, rows_of(list).size());
  EXPECT_EQ(2, state_of(L"va"));
  EXPECT_EQ(1, frame->running_downloads);

  // OK, while another thread renders a row: it is not kept waiting for the
  // answer, and its row is written before the delete goes on.
  bool rendered = false, lock_free = false;
  answer_prompt(true, [&] {
    std::thread renderer([&] {
      lock_free = frame->download_list_lock.try_lock();
      if (!lock_free) return;
      frame->download_list_lock.unlock();
      qel::task_row row;
      row.id = L"va";
      row.state = 2;
      row.title = L"rendered meanwhile";
      frame->RenderDownloadRow(row);
      rendered = true;
    });
    renderer.join();
  });
  platform::skin::click(ctl().xiazaizhong_shanchu);
  EXPECT_TRUE(lock_free) << "the download-list lock was held across the confirmation";
  EXPECT_TRUE(rendered);
  EXPECT_TRUE(rows_of(list).empty());
  EXPECT_EQ(nullptr, frame->FindDownloadingRecord(L"va"));
  EXPECT_EQ(nullptr, frame->FindDownloadingRecord(L"vb"));
  EXPECT_TRUE(pump_until([&] { return frame->running_downloads == 0; }));
  EXPECT_TRUE(pump_until([&] { return files_in(folder) == 0; })) << "the part files are removed";
  EXPECT_FALSE(ctl().xiazaizhong_shanchu.enabled());
}

TEST_F(DownloadCentreEngine, AFinishedDownloadForgottenLeavesTheListButKeepsItsFile) {
  qel::download_xml::downloads list;
  list.downloaded().push_back(
      qel::download_xml::downloaded(folder.string(), "mp4", "高清", 5, "done", 1, "vdone"));
  list.downloaded().push_back(
      qel::download_xml::downloaded(folder.string(), "mp4", "高清", 5, "kept", 1, "vkept"));
  qel::write_download_list(list, user_name);
  qel_test::write_file(folder / "done.mp4", "video");
  sign_in();
  const control done_list = ctl().yixiazai_listboxex;
  ASSERT_EQ((std::vector<std::wstring>{L"vdone", L"vkept"}), rows_of(done_list));
  show_page(L"tab_wodexiazai_yixiazai_child");
  tick(done_list, L"vdone");

  answer_prompt(false);
  platform::skin::click(ctl().yixiazai_shanchu);
  EXPECT_EQ(2u, rows_of(done_list).size());
  EXPECT_EQ(2u, qel::read_download_list(user_name)->downloaded().size());

  answer_prompt(true);
  platform::skin::click(ctl().yixiazai_shanchu);
  EXPECT_EQ((std::vector<std::wstring>{L"vkept"}), rows_of(done_list));
  EXPECT_EQ(nullptr, frame->FindDownloadedRecord(L"vdone"));
  ASSERT_EQ(1u, qel::read_download_list(user_name)->downloaded().size());
  EXPECT_EQ("vkept", qel::read_download_list(user_name)->downloaded()[0].uuid());
  EXPECT_TRUE(fs::exists(folder / "done.mp4"));
  EXPECT_FALSE(ctl().yixiazai_shanchu.enabled());

  // A row's own delete button does the same for one row.
  answer_prompt(true);
  platform::skin::click(qel::list_items::find_prefixed(CMainFrame::FindRow(done_list, L"vkept"),
                                                       L"shangchuanzhong_shanchu_yixiazai_"));
  EXPECT_TRUE(rows_of(done_list).empty());
  EXPECT_TRUE(qel::read_download_list(user_name)->downloaded().empty());
}

// A download.xml that cannot be written: the user is told, and the finished
// row and its record stay, for the page's delete and a row's own alike.
TEST_F(DownloadCentreEngine, AFinishedListThatCannotBeWrittenKeepsItsRows) {
  qel::download_xml::downloads list;
  list.downloaded().push_back(
      qel::download_xml::downloaded(folder.string(), "mp4", "高清", 1900000, "done", 1, "vdone"));
  qel::write_download_list(list, user_name);
  sign_in();
  const control done_list = ctl().yixiazai_listboxex;
  ASSERT_EQ((std::vector<std::wstring>{L"vdone"}), rows_of(done_list));
  EXPECT_EQ(L"1.81M", texts_of(CMainFrame::FindRow(done_list, L"vdone")).at(2));
  show_page(L"tab_wodexiazai_yixiazai_child");
  // A folder where the list's replacement is written first.
  const fs::path blocked =
      platform::replace_file_temporary(qel::user_list_file(user_name, L"download.xml").string());
  fs::create_directories(blocked / "in-the-way");
  const std::vector<std::wstring> told = {L"确定要删除吗？", L"更新下载存储文件失败,返回码无意义"};

  tick(done_list, L"vdone");
  answer_prompt(true);
  answer_prompt(true);
  platform::skin::click(ctl().yixiazai_shanchu);
  EXPECT_EQ(told, prompts);
  EXPECT_EQ((std::vector<std::wstring>{L"vdone"}), rows_of(done_list));
  EXPECT_NE(nullptr, frame->FindDownloadedRecord(L"vdone"));

  const auto row_delete = [&] {
    return qel::list_items::find_prefixed(CMainFrame::FindRow(done_list, L"vdone"), L"shangchuanzhong_shanchu_yixiazai_");
  };
  prompts.clear();
  answer_prompt(true);
  answer_prompt(true);
  platform::skin::click(row_delete());
  EXPECT_EQ(told, prompts);
  EXPECT_EQ((std::vector<std::wstring>{L"vdone"}), rows_of(done_list));
  EXPECT_NE(nullptr, frame->FindDownloadedRecord(L"vdone"));
  EXPECT_EQ(1u, qel::read_download_list(user_name)->downloaded().size());

  // Writable again: the row's delete goes through.
  fs::remove_all(blocked);
  answer_prompt(true);
  platform::skin::click(row_delete());
  EXPECT_TRUE(rows_of(done_list).empty());
  EXPECT_EQ(nullptr, frame->FindDownloadedRecord(L"vdone"));
  EXPECT_TRUE(qel::read_download_list(user_name)->downloaded().empty());
}

TEST_F(DownloadCentreEngine, SignOutPausesInTheEngineAndTheNextSignInLoadsEachListOnce) {
  qel::download_xml::downloads list;
  list.downloaded().push_back(
      qel::download_xml::downloaded(folder.string(), "mp4", "高清", 5, "done", 1, "vdone"));
  qel::write_download_list(list, user_name);
  sign_in();
  add_two();

  frame->OnSignedOut();
  EXPECT_TRUE(pump_until([&] { return frame->running_downloads == 0; })) << "stopped in the engine";
  EXPECT_TRUE(rows_of(ctl().xiazaizhong_listboxex).empty());
  EXPECT_TRUE(rows_of(ctl().yixiazai_listboxex).empty());
  EXPECT_TRUE(frame->downloading_records().empty());
  EXPECT_TRUE(frame->downloaded_records().empty());

  // Signed in again (twice): each list once, the stored tasks paused.
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    sign_in();
    std::vector<std::wstring> running = rows_of(ctl().xiazaizhong_listboxex);
    std::sort(running.begin(), running.end());
    EXPECT_EQ((std::vector<std::wstring>{L"va", L"vb"}), running);
    EXPECT_EQ((std::vector<std::wstring>{L"vdone"}), rows_of(ctl().yixiazai_listboxex));
    EXPECT_EQ(2u, frame->downloading_records().size());
    EXPECT_EQ(1u, frame->downloaded_records().size());
    EXPECT_EQ(3, state_of(L"va"));
    EXPECT_EQ(L"state_pause", look_of(L"va"));
  }
  EXPECT_EQ(0, frame->running_downloads);
}

}  // namespace
