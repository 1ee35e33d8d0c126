// The download controller end to end: the real engine (libtarvex.so), a real
// qel::server, settings and user against the local site's transfer servers
// and web API; only the view records. Videos are served as parts made with
// libavformat, and finished downloads are joined by the real orvane-join.
#include "client/transfer/download_controler.h"

#include "client/controllers/config_controler.h"
#include "client/controllers/user.h"
#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/core/text.h"
#include "client/transfer/download_list.h"
#include "client/webapi/server.h"
#include "platform/folders/folders.h"
#include "tests/fakesite/transfer_site.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/client_checks.h"
#include "tests/support/recording_view.h"
#include "tests/support/temp_dir.h"
#include "tests/transfer/media_fixture.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

namespace fs = boost::filesystem;
using qel::view;
using qel_test::view_call;

// Upper bound for every wait on the view. It is far above the roughly 3.5 s that the paced part of
// the first test takes.
const auto patience = std::chrono::seconds(30);

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The copies keep the order of recording, so front(), back() and an index on the result mean the
// first, last or n-th call of that kind.
std::vector<view_call> calls_of(const std::vector<view_call>& calls, view_call::kind_of_call what) {
  std::vector<view_call> found;
  for (const view_call& call : calls)
    if (call.what == what) found.push_back(call);
  return found;
}

std::size_t count_of(const std::vector<view_call>& calls, view_call::kind_of_call what) {
  return calls_of(calls, what).size();
}

// The records of the download rows shown with `state`, by video id.
std::vector<std::wstring> rows_in_state(const std::vector<view_call>& calls, int state) {
  std::vector<std::wstring> ids;
  for (const view_call& call : calls_of(calls, view_call::list)) {
    // A list call whose record does not come back as a down_video is passed over. A video shown
    // twice in one state is listed twice, so the size of the result counts rows, not distinct
    // videos.
    const auto row = call.as<view::down_video>();
    if (row && row->state == state) ids.push_back(row->id);
  }
  return ids;
}

// The whole series of reported counts in order, including the -1 that announces a shutdown, so
// tests can compare complete sequences.
std::vector<int> counts(const std::vector<view_call>& calls) {
  std::vector<int> values;
  for (const view_call& call : calls_of(calls, view_call::count)) values.push_back(call.count_value);
  return values;
}

// Fills in the id alone. The add, stop and delete calls in these tests are given nothing else to
// find the video by.
view::down_video wanted(const std::string& id) {
  view::down_video video;
  video.id = qel::utf8_to_wide(id);
  return video;
}

// Holds one set of real client objects around two fake sites. SetUp prepares the folders, the
// address table, the server and the user but no controller. A test first registers its videos and
// then calls open(), which builds the controller and saves the settings. The tests then act
// through the controller and judge it by the recorded view calls, the requests the sites received
// and the files left on disk.
class Downloads : public testing::Test {
 public:
  void SetUp() override {
    // Has to come first, because urlconfig.xml is written and read by relative name. A fresh
    // folder also keeps one test's table from reaching the next.
    fs::current_path(qel_test::fresh_dir("program"));
    // The engine's queries go to the web-API host: here the transfer site.
    std::string table = api.urlconfig();
    const std::string api_host = "apihost=\"" + api.api_host() + "\"";
    // If the table lacks the apihost attribute, find() gives npos and replace() throws
    // std::out_of_range, so a changed table format stops SetUp instead of sending queries to the
    // wrong host.
    table.replace(table.find(api_host), api_host.size(), "apihost=\"127.0.0.1:" + std::to_string(site.port()) + "\"");
    qel_test::write_file("urlconfig.xml", table);
    server.reset(new qel::server);
    user.reset(new qel::user(server.get()));
    user->username = L"ann";
    folder = qel_test::fresh_dir("downloads");
  }
  void TearDown() override {
    // The controller goes before the server because it was handed the server as a plain pointer.
    controller.reset();
    server.reset();
  }

  // A controller with the user and settings attached, the settings saved
  // with `parallel` downloads; the download folder is given without its
  // final separator.
  qel::download_controler& open(int parallel = 2) {
    // Drops the old controller before the new one is built. With the next line alone, the new one
    // would be constructed while the old one still lived, and two would share the view, the server
    // and the stored tasks.
    controller.reset();
    controller.reset(new qel::download_controler(server.get(), view.get(), nullptr));
    controller->set_user(user.get());
    settings.reset(new qel::config_controler);
    settings->path = platform::from_path(folder);
    settings->maxdowncount = parallel;
    // The mode in which no -1 is reported when downloads end.
    // ShutdownAfterDownloadsFollowsTheSettings switches to 2 to get it.
    settings->shuttype = 1;
    // Attached before saving, as Save() is the step by which changed values reach the controller.
    // Tests that alter settings later also call Save() to make them count.
    settings->attach(controller.get());
    settings->Save();
    return *controller;
  }

  // Serves `parts` media clips as the video's parts ("<vid>-<i>.mp4", one
  // second each, duration 1000 each); part `slow_part` comes in pieces of
  // `slow_piece` bytes every 250 ms while `slow` is set.
  void serve_video(const std::string& vid, const std::string& title, int parts = 2, int slow_part = -1,
                   std::size_t slow_piece = 1000) {
    // Each clip is generated on disk, read back whole and registered with the site. The "1000" is
    // the duration sent along for a one-second clip, and these add up in the finished list: two
    // parts give 2000. The default slow_part of -1 equals no index, so all parts are then served
    // at full speed.
    fakesite::video_streams streams;
    streams.title = title;
    for (int i = 0; i < parts; ++i) {
      const std::string name = vid + "-" + std::to_string(i) + ".mp4";
      const fs::path clip = qel_test::test_dir() / ("clip-" + name);
      transfer_test::media_spec spec;
      spec.seconds = 1;
      transfer_test::write_media(clip, spec);
      const std::string bytes = qel_test::slurp(clip);
      streams.sd.push_back(
          {i == slow_part ? slow_segment(name, bytes, slow_piece) : site.add_segment(name, bytes), "1000"});
    }
    site.add_video(vid, streams);
  }

  // Serves bytes at /slow/<name>: `piece` bytes every 250 ms while `slow` is set.
  std::string slow_segment(const std::string& name, const std::string& bytes, std::size_t piece) {
    const std::string path = std::string("/slow/") + name;
    // The handler keeps its own shared reference to the flag, and the flag is atomic because a
    // test may clear it while the site is answering requests.
    const std::shared_ptr<std::atomic<bool>> paced = slow;
    site.http().on("GET", path, [paced, bytes, piece](const fakesite::request&) {
      fakesite::reply reply = fakesite::reply::text(bytes);
      // Read once for each request. Clearing the flag speeds up later requests, while a reply
      // already handed out keeps its pace. A piece of 600 bytes every 250 ms makes about 2400
      // bytes a second, one of 100 bytes about 400.
      if (*paced) {
        reply.chunk_size = piece;
        reply.pace = std::chrono::milliseconds(250);
      }
      return reply;
    });
    return site.http().url(path);
  }

  // Matches the name after a slash anywhere in the path, so it finds plain and /slow/ parts as
  // well as web API calls. Tests compare the number before and after a step to prove that a part
  // was not fetched again.
  std::size_t requests_for(const std::string& name) {
    std::size_t count = 0;
    for (const fakesite::request& r : site.http().requests())
      if (contains(r.path, "/" + name)) ++count;
    return count;
  }

  static fs::path data_folder() { return platform::to_path(qel::app_data_folder()); }
  // Polled by tests that must stop at a known point. Its Prog value has one digit for each part:
  // 101 means that parts 0 and 2 are in and part 1 is not.
  static std::string history() { return qel_test::slurp(data_folder() / "x"); }

  // Waits until the view has received `count` counts.
  bool wait_counts(std::size_t count) {
    // Waits for at least this many, so a surplus call does not hang the test. The exact sequence
    // is compared afterwards.
    return view->wait_for([&](const std::vector<view_call>& calls) { return counts(calls).size() >= count; },
                          patience);
  }

  bool wait_calls(view_call::kind_of_call what, std::size_t count) {
    return view->wait_for([&](const std::vector<view_call>& calls) { return count_of(calls, what) >= count; },
                         patience);
  }

  // The sites and the view are declared ahead of the controller. Members are destroyed in reverse
  // order, so what the controller calls outlives it even if TearDown did not run.
  fakesite::web_api api;
  fakesite::transfer_site site;
  std::shared_ptr<std::atomic<bool>> slow = std::make_shared<std::atomic<bool>>(true);
  // Created with the fixture and not in SetUp, so a test that runs SetUp again must replace it
  // itself to lose the earlier calls.
  std::unique_ptr<qel_test::recording_view> view{new qel_test::recording_view};
  std::unique_ptr<qel::server> server;
  std::unique_ptr<qel::user> user;
  std::unique_ptr<qel::config_controler> settings;
  std::unique_ptr<qel::download_controler> controller;
  fs::path folder;
};

TEST_F(Downloads, TwoRunTheThirdWaitsAndEveryOneIsJoinedAndListed) {
  // At about 2400 bytes a second this part stays above the 1 KiB per second below which progress
  // is not shown, and it lasts beyond one 2 s reporting period.
  serve_video("va", "Clip A", 2, 1, 600);  // about 3.5 s: the engine reports progress every 2 s
  serve_video("vb", "Clip B");
  serve_video("vc", "Clip C");
  qel::download_controler& downloads = open(2);

  std::vector<view::down_video> videos{wanted("va"), wanted("vb"), wanted("vc")};
  // The vector is both input and output: videos that were started are taken out, and those left
  // had to queue. With two allowed, va and vb leave and vc remains.
  downloads.add_tasks(videos);
  ASSERT_EQ(1u, videos.size()) << "the third comes back queued";
  EXPECT_EQ(L"vc", videos[0].id);
  ASSERT_TRUE(wait_calls(view_call::item, 3));
  // The count follows the item, so three items alone do not mean the controller is done. Calling
  // back() is fine here since the wait above has already seen calls.
  ASSERT_TRUE(view->wait_for(
      [](const std::vector<view_call>& calls) {
        return calls.back().what == view_call::count && calls.back().count_value == 0;
      },
      patience));

  const std::vector<view_call> calls = view->calls();
  const std::vector<view_call> items = calls_of(calls, view_call::item);
  std::vector<std::wstring> finished;
  for (const view_call& item : items) {
    EXPECT_EQ(7, item.kind);
    EXPECT_NE(std::this_thread::get_id(), item.thread) << "reported on the engine's thread";
    const auto video = item.as<view::down_video>();
    ASSERT_TRUE(video);
    EXPECT_EQ(0, video->state);
    finished.push_back(video->id);
    // Two clips of one second each must give about 2.0 s. The tolerance covers small timing
    // differences from joining encoded audio and video.
    const transfer_test::media_probe probe = transfer_test::probe_media(video->path);
    EXPECT_NEAR(2.0, probe.seconds, 0.3) << video->path;
    EXPECT_EQ((std::vector<std::string>{"mpeg4", "aac"}), probe.codecs);
    EXPECT_EQ(folder, video->path.parent_path());
  }
  EXPECT_NE(L"vc", finished.front()) << "the queued one starts only when another ends";
  EXPECT_EQ(3u, rows_in_state(calls, 2).size()) << "a running row for each once its request is answered";
  const std::vector<view_call> progress = calls_of(calls, view_call::progress);
  ASSERT_FALSE(progress.empty()) << "the slow part reports progress";
  for (const view_call& report : progress) {
    // Only va can appear: the parts of vb and vc are unpaced and finish well inside the first
    // reporting period.
    EXPECT_EQ(L"va", report.progress_record.id);
    EXPECT_GT(report.progress_record.speed, 0);
    EXPECT_EQ(2, report.progress_record.status);
  }
  // The first count is 2, not 3, because a queued video is not counted as running.
  EXPECT_EQ(2, counts(calls).front());
  EXPECT_EQ(0, counts(calls).back());

  // Only the joined files are left, each listed with its summed duration.
  EXPECT_EQ((std::vector<std::string>{"Clip A.mp4", "Clip B.mp4", "Clip C.mp4"}), transfer_test::names_in(folder));
  const auto listed = qel::read_download_list(L"ann");
  ASSERT_EQ(3u, listed->downloaded().size());
  for (const auto& entry : listed->downloaded()) {
    EXPECT_EQ(folder.string(), entry.path());
    EXPECT_EQ("mp4", entry.format());
    EXPECT_EQ("超清", entry.quality());  // the site's SD list is its best
    // Two is the number of parts the video was served in, whereas files() has a single entry
    // because those parts were joined.
    EXPECT_EQ(2, entry.count());
    ASSERT_EQ(1u, entry.files().size());
    EXPECT_EQ(entry.title() + ".mp4", entry.files()[0].filename());
    EXPECT_EQ(2000, entry.files()[0].duration());
  }
  const qel::download_xml::downloaded played = downloads.query_play_item(L"vb");
  EXPECT_EQ("Clip B", played.title());
}

TEST_F(Downloads, AddedTwiceIsOneTaskAndARestartMovesOnlyTheMissingParts) {
  serve_video("va", "Clip A", 3, 1, 100);
  qel::download_controler& downloads = open(2);
  std::vector<view::down_video> videos{wanted("va")};
  downloads.add_tasks(videos);
  // Filled again because the first add_tasks took va out. A video that is already running is also
  // taken out, not handed back as queued.
  videos = {wanted("va")};
  downloads.add_tasks(videos);
  EXPECT_TRUE(videos.empty()) << "running already";
  std::vector<view::down_video> stored;
  downloads.query_uncomplete_tasks(stored);
  ASSERT_EQ(1u, stored.size()) << "one task in the engine";

  // Parts 0 and 2 are in; part 1 crawls. Stop it there.
  ASSERT_TRUE(view->wait_for([](const std::vector<view_call>&) { return contains(history(), "<Prog>101</Prog>"); },
                            patience));
  downloads.stop_tasks({wanted("va")});
  ASSERT_TRUE(view->wait_for(
      [](const std::vector<view_call>& calls) { return !rows_in_state(calls, 3).empty(); }, patience));
  EXPECT_EQ(std::vector<std::wstring>{L"va"}, rows_in_state(view->calls(), 3));
  // A stopped task no longer counts as running, though it stays stored and can be continued.
  EXPECT_EQ(0, counts(view->calls()).back());

  // Taken after the stop and before the restart, so any new fetch of a finished part would raise
  // the number.
  const std::size_t part0 = requests_for("va-0.mp4");
  const std::size_t part2 = requests_for("va-2.mp4");
  *slow = false;
  videos = {wanted("va")};
  // Adding a stopped video again continues its stored task. With the pacing off, part 1 comes at
  // full speed and the join follows.
  downloads.add_tasks(videos);
  EXPECT_TRUE(videos.empty());
  ASSERT_TRUE(wait_calls(view_call::item, 1));
  EXPECT_EQ(part0, requests_for("va-0.mp4"));
  EXPECT_EQ(part2, requests_for("va-2.mp4"));
  const auto joined = calls_of(view->calls(), view_call::item).at(0).as<view::down_video>();
  EXPECT_NEAR(3.0, transfer_test::probe_media(joined->path).seconds, 0.3);
}

// A task that fails in one of three ways is reported, and the next one, held
// back by one parallel download, starts.
TEST_F(Downloads, AFailureIsReportedAndTheNextTaskStarts) {
  struct failure_case {
    const char* name;
    std::function<void(Downloads&)> arrange;  // serves (or not) video "bad"
    int code;
    std::string message;   // contained in the error's message
    std::wstring detail;   // the error's detail
    std::size_t finished;  // show_item calls: "good", and "bad" when its join worked
    std::size_t errors;
    std::function<void(Downloads&)> check;
  };
  // In each case "bad" is added first and takes the only slot, so "good" can finish only if the
  // failure frees it. The codes differ: 3 for a failed download or join, 0 for a list file that
  // could not be written.
  const failure_case cases[] = {
      {"unknown video",
       [](Downloads&) {},
       3,
       "no such video",
       L"bad",
       1,
       1,
       [](Downloads& t) {
         EXPECT_EQ(std::vector<std::string>{"Good.mp4"}, transfer_test::names_in(t.folder)) << "part files gone";
         std::vector<view::down_video> stored;
         t.controller->query_uncomplete_tasks(stored);
         EXPECT_TRUE(stored.empty()) << "deleted in the engine";
       }},
      {"parts that do not join",
       [](Downloads& t) {
         fakesite::video_streams streams;
         streams.title = "Bad";
         // Both parts download without trouble, as they are plain text served under a clip's name.
         // The failure comes only at the join, which is why the part files are kept, unlike for
         // the unknown video.
         for (int i = 0; i < 2; ++i)
           streams.sd.push_back({t.site.add_segment("bad-" + std::to_string(i) + ".mp4", "not a clip"), "1"});
         t.site.add_video("bad", streams);
       },
       3,
       "合并下载文件失败",
       L"bad",
       1,
       1,
       [](Downloads& t) {
         const std::vector<std::string> names = transfer_test::names_in(t.folder);
         EXPECT_EQ(3u, names.size()) << "the two parts stay beside Good.mp4";
         for (const std::string& name : names)
           EXPECT_TRUE(name == "Good.mp4" || contains(name, "_")) << name;
         const auto listed = qel::read_download_list(L"ann");
         ASSERT_EQ(1u, listed->downloaded().size());
         EXPECT_EQ("good", listed->downloaded()[0].uuid());
       }},
      {"download.xml cannot be written",
       [](Downloads& t) {
         t.serve_video("bad", "Bad");
         // A folder in the place of the list file makes writing it fail for both videos. Each is
         // still joined and shown, and each brings its own error, hence 2 and 2.
         fs::create_directories(data_folder() / "anndownload.xml");
       },
       0,
       "更新下载存储文件失败,返回码无意义",
       L"",
       2,
       2,
       [](Downloads& t) {
         EXPECT_EQ((std::vector<std::string>{"Bad.mp4", "Good.mp4"}), transfer_test::names_in(t.folder));
         EXPECT_EQ("Bad", t.controller->query_play_item(L"bad").title()) << "kept in memory";
       }},
  };
  // All cases share one test body, so the fixture is torn down and set up by hand between them.
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    fs::remove_all(data_folder() / "x");
    // remove_all and not remove, since the last case leaves a folder with this name. Both removals
    // come before open(), so the new controller starts with no stored tasks and no list.
    fs::remove_all(data_folder() / "anndownload.xml");
    // Safe to swap only because TearDown has destroyed the controller that held the old view.
    // Calls left from the previous case would also upset the counts below.
    view.reset(new qel_test::recording_view);
    serve_video("good", "Good");
    c.arrange(*this);
    qel::download_controler& downloads = open(1);

    std::vector<view::down_video> videos{wanted("bad"), wanted("good")};
    downloads.add_tasks(videos);
    ASSERT_EQ(1u, videos.size());
    ASSERT_TRUE(wait_calls(view_call::item, c.finished));
    // The error and the item of a video are followed by a count, so the last call being a count
    // shows that nothing is still on its way.
    ASSERT_TRUE(view->wait_for(
        [](const std::vector<view_call>& calls) { return !calls.empty() && calls.back().what == view_call::count; },
        patience));
    const std::vector<view_call> calls = view->calls();
    const std::vector<view_call> errors = calls_of(calls, view_call::error);
    ASSERT_EQ(c.errors, errors.size());
    for (const view_call& error : errors) {
      EXPECT_TRUE(error.io_error);
      EXPECT_EQ(c.code, error.code);
      EXPECT_TRUE(contains(error.message, c.message)) << error.message;
      EXPECT_EQ(c.detail, error.detail);
    }
    EXPECT_EQ(L"good", calls_of(calls, view_call::item).back().as<view::down_video>()->id);
    EXPECT_EQ(0, counts(calls).back());
    c.check(*this);
  }
}

TEST_F(Downloads, FinishedListsAreReadAfreshForEachUser) {
  qel::download_controler& downloads = open();
  // The stale entry shows that the query replaces the vector's contents and does not append to
  // them.
  std::vector<view::down_video> videos{wanted("old")};
  downloads.query_complete_tasks(videos);
  EXPECT_TRUE(videos.empty()) << "no download.xml yet";

  qel::download_xml::downloads list;
  for (const char* id : {"v1", "v2"}) {
    // The size is larger than a 32-bit integer can hold, so a narrowing anywhere between the file
    // and the view would show in the check below.
    qel::download_xml::downloaded entry(folder.string(), "mp4", "高清", 5000000000LL, std::string("T ") + id, 2, id);
    entry.files().push_back(qel::download_xml::files(std::string("T ") + id + ".mp4", 2000));
    list.downloaded().push_back(entry);
  }
  qel::write_download_list(list, L"ann");
  // Reading twice must give 2 entries, not 4: each query starts from the file and does not add to
  // what was read before.
  for (int reading = 0; reading < 2; ++reading) {
    downloads.query_complete_tasks(videos);
    ASSERT_EQ(2u, videos.size());
  }
  EXPECT_EQ(L"v1", videos[0].id);
  EXPECT_EQ(L"T v1", videos[0].title);
  // Built from two stored values, the entry's folder and the name of its first file.
  EXPECT_EQ(folder / "T v1.mp4", videos[0].path);
  EXPECT_EQ(5000000000LL, videos[0].size);
  EXPECT_EQ(L"高清", videos[0].quality);
  EXPECT_EQ(2, videos[0].part_count);
  EXPECT_EQ("T v2", downloads.query_play_item(L"v2").title());
  EXPECT_THROW(downloads.query_play_item(L"v3"), std::runtime_error);

  downloads.delete_complete_tasks({wanted("v1")});
  ASSERT_EQ(1u, qel::read_download_list(L"ann")->downloaded().size()) << "no entry listed twice";
  EXPECT_THROW(downloads.query_play_item(L"v1"), std::runtime_error);

  // Another user without a list: nothing of ann's reaches bob's file.
  user->username = L"bob";
  downloads.query_complete_tasks(videos);
  EXPECT_TRUE(videos.empty());
  // If ann's entries were still held in memory, this is the call that could carry them into bob's
  // file.
  downloads.delete_complete_tasks({});
  EXPECT_TRUE(qel::read_download_list(L"bob")->downloaded().empty());
  EXPECT_THROW(downloads.query_play_item(L"v2"), std::runtime_error);

  // Well-formed XML with the wrong root element: a list that exists but cannot be read is thrown
  // to the caller, whereas a missing one simply counts as empty.
  qel_test::write_file(data_folder() / "bobdownload.xml", "<uploads/>");
  const std::pair<int, std::string> refused = qel_test::thrown_io_error([&] { downloads.query_complete_tasks(videos); });
  EXPECT_EQ(0, refused.first);
  EXPECT_EQ("查询已完成任务失败,返回码无意义", refused.second);
}

// A delete whose download.xml cannot be written is the caller's error, and
// the entries stay listed as the file still has them: a later write keeps them.
TEST_F(Downloads, ADeleteThatCannotBeWrittenIsThrownAndKeepsTheEntries) {
  qel::download_controler& downloads = open();
  qel::download_xml::downloads list;
  for (const char* id : {"v1", "v2"})
    list.downloaded().push_back(qel::download_xml::downloaded(folder.string(), "mp4", "高清", 1000, id, 1, id));
  qel::write_download_list(list, L"ann");
  std::vector<view::down_video> videos;
  downloads.query_complete_tasks(videos);
  ASSERT_EQ(2u, videos.size());

  // A folder where the file's replacement is written first.
  const fs::path blocked = data_folder() / "anndownload.xml.tmp";
  // The folder is given a child so that it is not empty. It can then neither be opened as a file
  // nor be removed like an empty folder.
  fs::create_directories(blocked / "in-the-way");
  const std::pair<int, std::string> refused =
      qel_test::thrown_io_error([&] { downloads.delete_complete_tasks({wanted("v1")}); });
  EXPECT_EQ(0, refused.first);
  EXPECT_EQ("更新下载存储文件失败,返回码无意义", refused.second);
  // v1 can still be found, so the failed delete did not leave memory and file disagreeing.
  EXPECT_EQ("v1", downloads.query_play_item(L"v1").uuid());

  fs::remove_all(blocked);
  downloads.delete_complete_tasks({wanted("v2")});
  // Deleting v2 writes the whole list. Had v1 been dropped from memory by the failed attempt, it
  // would vanish from the file here.
  const auto written = qel::read_download_list(L"ann");
  ASSERT_EQ(1u, written->downloaded().size());
  EXPECT_EQ("v1", written->downloaded()[0].uuid());
}

TEST_F(Downloads, FinishedDownloadsJoinTheirOwnUsersListWhateverWasReadBefore) {
  // Lists written before this run: the UI has not asked for either yet.
  const auto write_list = [&](const std::wstring& user_name, std::vector<std::string> ids) {
    qel::download_xml::downloads list;
    for (const std::string& id : ids) {
      qel::download_xml::downloaded entry(folder.string(), "mp4", "高清", 1000, "T " + id, 2, id);
      entry.files().push_back(qel::download_xml::files("T " + id + ".mp4", 2000));
      list.downloaded().push_back(entry);
    }
    qel::write_download_list(list, user_name);
  };
  const auto listed = [](const std::wstring& user_name) {
    std::vector<std::string> ids;
    const auto list = qel::read_download_list(user_name);
    for (const auto& entry : list->downloaded()) ids.push_back(entry.uuid());
    return ids;
  };
  write_list(L"ann", {"a1", "a2"});
  write_list(L"bob", {"b1"});
  serve_video("va", "Clip A");
  serve_video("vb", "Clip B");
  // Pieces of 2000 bytes keep vs running long enough for the user to change, yet let it end within
  // the wait. The default of two parallel downloads lets vb run beside it.
  serve_video("vs", "Slow", 2, 1, 2000);
  qel::download_controler& downloads = open();

  // A download that ends before the list was read keeps what the file held.
  std::vector<view::down_video> videos{wanted("va")};
  downloads.add_tasks(videos);
  ASSERT_TRUE(wait_calls(view_call::item, 1));
  EXPECT_EQ((std::vector<std::string>{"a1", "a2", "va"}), listed(L"ann"));

  // Ann starts a slow one, then bob signs in without a re-read: bob's
  // download joins bob's file, ann's joins ann's when it ends.
  videos = {wanted("vs")};
  downloads.add_tasks(videos);
  // Only the name changes; the controller is not told. The list a download joins is therefore
  // settled by who was signed in when it was added, not when it ends.
  user->username = L"bob";
  videos = {wanted("vb")};
  downloads.add_tasks(videos);
  // Three in all: va from before, then vb and vs in whichever order they end.
  ASSERT_TRUE(wait_calls(view_call::item, 3));
  EXPECT_EQ((std::vector<std::string>{"b1", "vb"}), listed(L"bob"));
  EXPECT_EQ((std::vector<std::string>{"a1", "a2", "va", "vs"}), listed(L"ann"));

  // Taking entries out works on the signed-in user's own file only.
  downloads.delete_complete_tasks({wanted("b1"), wanted("a1")});
  EXPECT_EQ((std::vector<std::string>{"vb"}), listed(L"bob"));
  user->username = L"ann";
  downloads.delete_complete_tasks({wanted("a1")});
  EXPECT_EQ((std::vector<std::string>{"a2", "va", "vs"}), listed(L"ann"));
  EXPECT_EQ((std::vector<std::string>{"vb"}), listed(L"bob"));
  EXPECT_EQ("T a2", downloads.query_play_item(L"a2").title());
}

TEST_F(Downloads, WithoutAUserNothingIsWritten) {
  // Built directly and not by open(), which would attach the user and the settings.
  controller.reset(new qel::download_controler(server.get(), view.get(), nullptr));
  controller->delete_complete_tasks({wanted("v1")});
  std::vector<view::down_video> videos;
  controller->query_complete_tasks(videos);
  EXPECT_TRUE(videos.empty());
  // The file name is the user name followed by "download.xml", as in anndownload.xml, so an empty
  // name would have produced exactly this file.
  EXPECT_FALSE(fs::exists(data_folder() / "download.xml"));
}

TEST_F(Downloads, DownloadInformationGivesTheTitleAndBestQuality) {
  struct info_case {
    const char* id;
    bool shd, hd, sd;
    std::wstring quality;
  };
  // The best list that has entries decides the quality, in the order shd, hd, sd. With none filled
  // the title is still set but the quality keeps the caller's value.
  const info_case cases[] = {
      {"all", true, true, true, L"超清"},
      {"hd", false, true, true, L"高清"},
      {"plain", false, false, true, L"标清"},
      {"none", false, false, false, L"unchanged"},
  };
  std::vector<fakesite::video> videos;
  for (const info_case& c : cases) {
    fakesite::video v;
    v.uuid = c.id;
    v.title = std::string("标题 ") + c.id;
    if (c.shd) v.shd = {{"http://x/1.mp4", "10"}};
    if (c.hd) v.hd = {{"http://x/2.mp4", "10"}};
    if (c.sd) v.sd = {{"http://x/3.mp4", "10"}};
    videos.push_back(v);
  }
  // Registered with the web API and not the transfer site: download information is asked for at an
  // address of its own, which SetUp leaves unchanged.
  api.set_videos(videos);
  qel::download_controler& downloads = open();
  for (const info_case& c : cases) {
    SCOPED_TRACE(c.id);
    std::wstring title;
    std::wstring quality = L"unchanged";
    downloads.query_download_info(qel::utf8_to_wide(c.id), title, quality);
    EXPECT_EQ(L"标题 " + qel::utf8_to_wide(c.id), title);
    EXPECT_EQ(c.quality, quality);
  }
  EXPECT_EQ(0u, count_of(view->calls(), view_call::error));
}

TEST_F(Downloads, DownloadInformationFromASiteThatIsDownIsAnError) {
  std::string table = qel_test::slurp("urlconfig.xml");
  const std::string address = api.url(fakesite::web_api::down_info_path);
  // Redirects this one address to a port where nothing listens. The table is rewritten before
  // open(), so the controller under test works with the changed address.
  table.replace(table.find(address), address.size(),
                "http://127.0.0.1:" + std::to_string(fakesite::closed_port()) + "/api/video/downinfo");
  qel_test::write_file("urlconfig.xml", table);
  qel::download_controler& downloads = open();
  std::wstring title = L"old title";
  std::wstring quality = L"old quality";
  downloads.query_download_info(L"v1", title, quality);
  // Both outputs keep the caller's text on failure; the only sign of it is the error sent to the
  // view.
  EXPECT_EQ(L"old title", title);
  EXPECT_EQ(L"old quality", quality);
  const std::vector<view_call> errors = calls_of(view->calls(), view_call::error);
  ASSERT_EQ(1u, errors.size());
  EXPECT_TRUE(errors[0].io_error);
  EXPECT_NE(0, errors[0].code);
}

TEST_F(Downloads, ProgressBelowOneKibPerSecondIsNotShown) {
  qel::download_controler& downloads = open();
  ITS::VekTaskProg report;
  report.ID = L"T1";
  report.VideoID = L"v1";
  report.FileSize = 1000000;
  // In hundredths of a percent, cut and not rounded: 4599 is shown as 45.
  report.Percent = 4599;
  // Both sides of the limit and of a rounding step: 0 and 1023 are dropped, 1024 becomes 1, and
  // 10239 becomes 9 because the division by 1024 cuts the fraction.
  for (const std::int64_t speed : {0, 1023, 1024, 10239}) {
    report.Speed = speed;
    // Called directly in place of the engine, so no download is needed and the view has been
    // called by the time it returns.
    downloads.VekTaskProgHandler(report);
  }
  const std::vector<view_call> shown = calls_of(view->calls(), view_call::progress);
  ASSERT_EQ(2u, shown.size());
  EXPECT_EQ(1, shown[0].progress_record.speed);
  EXPECT_EQ(9, shown[1].progress_record.speed);
  EXPECT_EQ(L"v1", shown[0].progress_record.id);
  EXPECT_EQ(45, shown[0].progress_record.percent);
  EXPECT_EQ(1000000, shown[0].progress_record.total_size);
  EXPECT_EQ(2, shown[0].progress_record.status);
}

TEST_F(Downloads, ShutdownAfterDownloadsFollowsTheSettings) {
  serve_video("va", "Clip A");
  serve_video("vb", "Clip B");
  qel::download_controler& downloads = open();

  // Saved while idle: -1, then the count.
  settings->shuttype = 2;
  settings->Save();
  // The series starts with this -1, so the save inside open(), made in mode 1, reported no count
  // at all.
  EXPECT_EQ((std::vector<int>{-1, 0}), counts(view->calls()));
  settings->shuttype = 1;
  settings->Save();
  EXPECT_EQ((std::vector<int>{-1, 0}), counts(view->calls())) << "no -1 for another mode";

  // The last download ending in mode 1: no -1.
  std::vector<view::down_video> videos{wanted("va")};
  downloads.add_tasks(videos);
  // Four values: the two from the first save, 1 when va starts and 0 when it ends.
  ASSERT_TRUE(wait_counts(4));
  EXPECT_EQ((std::vector<int>{-1, 0, 1, 0}), counts(view->calls()));

  // In mode 2: -1 then 0 when it ends.
  settings->shuttype = 2;
  settings->Save();
  videos = {wanted("vb")};
  downloads.add_tasks(videos);
  // Nine values: the four so far, -1 and 0 from saving in mode 2, 1 for the start of vb, then -1
  // and 0 at its end.
  ASSERT_TRUE(wait_counts(9));
  EXPECT_EQ(2u, count_of(view->calls(), view_call::item));
  EXPECT_EQ((std::vector<int>{-1, 0, 1, 0, -1, 0, 1, -1, 0}), counts(view->calls()));
}

TEST_F(Downloads, MoreParallelDownloadsStartNothingUntilTheNextStop) {
  // At 100 bytes every 250 ms va is still running when it is stopped, so it holds the single slot
  // throughout.
  serve_video("va", "Clip A", 2, 1, 100);
  serve_video("vb", "Clip B");
  qel::download_controler& downloads = open(1);
  std::vector<view::down_video> videos{wanted("va"), wanted("vb")};
  downloads.add_tasks(videos);
  ASSERT_EQ(1u, videos.size());

  settings->maxdowncount = 2;
  settings->Save();
  // Nothing reports that a task did not start, so a short fixed pause stands in for a wait. The
  // one address request counted next is va's.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(1u, requests_for("video/getvideoaddress")) << "vb waits";

  // Freeing a slot is what makes the controller look at its queue, and vb starts then.
  downloads.stop_tasks({wanted("va")});
  ASSERT_TRUE(wait_calls(view_call::item, 1));
  EXPECT_EQ(L"vb", calls_of(view->calls(), view_call::item)[0].as<view::down_video>()->id);
  EXPECT_EQ(std::vector<std::wstring>{L"va"}, rows_in_state(view->calls(), 3));
}

TEST_F(Downloads, ADestroyedControllerGetsNoLaterCallAndANewOneResumes) {
  serve_video("va", "Clip A", 3, 1, 100);
  open();
  std::vector<view::down_video> videos{wanted("va")};
  controller->add_tasks(videos);
  ASSERT_TRUE(view->wait_for([](const std::vector<view_call>&) { return contains(history(), "<Prog>101</Prog>"); },
                             patience));
  controller.reset();
  // Counted after the destruction, so calls made while the controller was shutting down are
  // allowed and only later ones fail the test.
  const std::size_t calls = view->calls().size();
  const std::size_t part0 = requests_for("va-0.mp4");
  const std::size_t part2 = requests_for("va-2.mp4");
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // longer than the engine's progress period
  EXPECT_EQ(calls, view->calls().size());

  *slow = false;
  qel::download_controler& again = open();
  std::vector<view::down_video> stored;
  again.query_uncomplete_tasks(stored);
  ASSERT_EQ(1u, stored.size());
  EXPECT_EQ(L"va", stored[0].id);
  EXPECT_EQ(3, stored[0].part_count);
  // The stored records go straight back into add_tasks. The new controller thus continues from
  // what was saved, and as the counts below show, only part 1 is fetched.
  again.add_tasks(stored);
  EXPECT_TRUE(stored.empty());
  ASSERT_TRUE(wait_calls(view_call::item, 1));
  EXPECT_EQ(part0, requests_for("va-0.mp4"));
  EXPECT_EQ(part2, requests_for("va-2.mp4"));
}

}  // namespace
