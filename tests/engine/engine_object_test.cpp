// The engine through its factory, exactly as the client uses it: a program
// that links only libtarvex.so and its header creates an engine, calls Init,
// SetLogDir, SetConfig (the four URLs of the local transfer site) and
// SetCallBack, then adds, starts, stops, lists and deletes tasks.
#include "engine/include/its.h"
#include "tests/engine/recording_callback.h"
#include "tests/fakesite/transfer_site.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Runs the engine against a local HTTP site and checks what each side can observe: the recorded
// callbacks, the history file, the part files on disk and the requests the site received. The
// fixture gives each of its tests a fresh folder, a site and an engine already set up; a test then
// adds a task, starts it and waits for its end report before it reads any result. The site's
// handlers share the flag slow_ with the fixture, which lets a test hold a download midway and
// release it later.
extern char** environ;

namespace {

namespace fs = boost::filesystem;
using fakesite::video_part;
using fakesite::video_streams;
using tarvex_test::RecordingCallBack;
using Engine = ITS::IInternetTransformSystem;

// The tests name ASCII paths and texts only.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Waits (at most 20 s) until the condition holds.
template <typename Condition>
bool Eventually(Condition condition) {
  // The steady clock keeps the limit right when the wall clock is changed. The condition is tested
  // before the time, so it gets one more try after the last sleep.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The site and the callback recorder are members, so they exist before SetUp opens the engine and
// outlive its deletion in TearDown.
class EngineTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folder comes first, since Open derives the history and log paths from dir_.
    dir_ = qel_test::fresh_dir("engine");
    engine_ = Open(callback_);
  }
  // DeleteInstance sets the pointer to null and accepts null, so this also works for a test that
  // has already deleted the engine and failed before opening another.
  void TearDown() override { Engine::DeleteInstance(engine_); }

  std::string History() const { return (dir_ / "history.xml").string(); }
  // Downloads take a folder with a closing slash as LocalPath; their parts land in it as id_0,
  // id_1 and so on.
  std::string Folder() const { return dir_.string() + "/"; }

  // An engine set up in the client's order, reporting to callback.
  Engine* Open(RecordingCallBack& callback) {
    Engine* engine = Engine::CreateInstance();
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand in a
    // function that returns a pointer.
    EXPECT_EQ(0, engine->Init(Wide(History()).c_str()));
    engine->SetLogDir(Wide(dir_.string()).c_str());
    engine->SetConfig(Config());
    // The engine gets the address of the recorder, so the callback passed in must live until the
    // engine is deleted.
    engine->SetCallBack(&callback);
    return engine;
  }
  ITS::VekTaskConfig Config() const {
    ITS::VekTaskConfig config;
    config.ServerUrl = Wide(site_.server_url());
    config.UploadPath = Wide(site_.upload_path());
    config.VideoAddressUrl = Wide(site_.video_address_url());
    config.CheckMd5Url = Wide(site_.check_md5_url());
    config.Timeout = 4000;
    // Small parts make small files split: 2500 bytes give parts of 1000, 1000 and 500.
    config.PartSize = 1000;
    return config;
  }

  // Writes the source file at once, so it is there before the task is added. Gsid and UserId are
  // later compared with what the site received, and the Custom entry with what comes back in the
  // end report.
  ITS::VekTask Upload(const std::string& id, const std::string& bytes, const std::string& user = "alice") {
    const fs::path file = dir_ / (id + ".mp4");
    qel_test::write_file(file, bytes);
    ITS::VekTask task;
    task.ID = Wide(id);
    task.Type = ITS::TaskUpload;
    task.LocalPath = Wide(file.string());
    task.User = Wide(user);
    task.Gsid = L"access-token";
    task.ExData.UserId = L"42";
    task.ExData.Title = L"clip";
    task.Custom[L"pid"] = L"7";
    return task;
  }
  // The video need not exist on the site yet; it has to be added before the task is started. The
  // part files are named after the task's ID and not after the video.
  ITS::VekTask Download(const std::string& id, const std::string& video, const std::string& user = "alice") {
    ITS::VekTask task;
    task.ID = Wide(id);
    task.Type = ITS::TaskDownload;
    task.VideoID = Wide(video);
    task.User = Wide(user);
    task.LocalPath = Wide(Folder());
    return task;
  }

  // A video of three segments; segment 1 comes slowly while slow_ is set.
  void AddVideo(const std::string& video, std::size_t slowSize = 60000) {
    video_streams streams;
    streams.title = "three parts";
    for (int i = 0; i < 3; ++i) {
      const std::string name = video + "-seg" + std::to_string(i) + ".flv";
      // The name at the end makes the segments differ in content, so a part saved under the wrong
      // index is noticed. Segments are appended, so index i matches part i only for the first
      // video added in a test.
      segments_.push_back(fakesite::pattern(i == 1 ? slowSize : 3000 + 100 * i) + name);
      if (i == 1) {
        // The durations come out as "30", "40" and "50" for i = 0, 1, 2, which add up to the 120
        // expected in the status text.
        streams.sd.push_back({SlowSegment(name, segments_.back()), std::to_string(10 * (i + 3))});
      } else {
        streams.sd.push_back({site_.add_segment(name, segments_.back()), std::to_string(10 * (i + 3))});
      }
    }
    site_.add_video(video, streams);
  }
  // The handler holds its own copies of the bytes and of the pointer to the flag. It reads the
  // flag when a request arrives, so clearing slow_ speeds up the requests made afterwards.
  std::string SlowSegment(const std::string& name, const std::string& bytes) {
    const std::string path = "/slow/" + name;
    std::shared_ptr<std::atomic<bool>> slow = slow_;
    site_.http().on("GET", path, [slow, bytes](const fakesite::request&) {
      fakesite::reply reply = fakesite::reply::text(bytes);
      if (*slow) {
        // At 4000 bytes every 300 ms, 60000 bytes take about 4.5 s, and 4000000 bytes about five
        // minutes, far beyond the 20 s that Eventually waits.
        reply.chunk_size = 4000;
        reply.pace = std::chrono::milliseconds(300);
      }
      return reply;
    });
    return site_.http().url(path);
  }
  // Counts over the whole life of the site, so tests take a count before an action and compare it
  // afterwards. Matching a part of the path covers both the /slow/ route and the ordinary one.
  std::size_t Requests(const std::string& name) {
    std::size_t count = 0;
    for (const fakesite::request& r : site_.http().requests())
      if (Contains(r.path, "/" + name)) ++count;
    return count;
  }
  std::string PartFile(const std::string& id, int index) {
    return qel_test::slurp(dir_ / (id + "_" + std::to_string(index)));
  }

  // Lists the status reports of all tasks and runs in the order of arrival, so ExpectStages suits
  // a test with one task run once.
  std::vector<int> Kinds() {
    std::vector<int> kinds;
    for (const auto& call : callback_.Of('s')) kinds.push_back(call.status.Kind);
    return kinds;
  }

  fs::path dir_;
  fakesite::transfer_site site_;
  // Starts as true: segment 1 is slow until a test clears the flag. It is shared because the site,
  // declared earlier, is destroyed later than this member.
  std::shared_ptr<std::atomic<bool>> slow_ = std::make_shared<std::atomic<bool>>(true);
  std::vector<std::string> segments_;
  RecordingCallBack callback_;
  Engine* engine_ = nullptr;  // deleted before the callback and the site
};

// Status kinds of one task: the stages in order, then a start before each
// part's end, every part once.
void ExpectStages(const std::vector<int>& kinds, const std::vector<int>& stages, int parts) {
  // The size is settled first because the iterators below step past the stages and would run off a
  // shorter list. Six stages and three parts, for example, need 6 + 2 * 3 = 12 reports.
  ASSERT_EQ(stages.size() + 2u * parts, kinds.size());
  EXPECT_EQ(stages, std::vector<int>(kinds.begin(), kinds.begin() + stages.size()));
  int started = 0;
  int ended = 0;
  // Parts may overlap, so only the running counts are compared: start, start, end, end passes,
  // while an end ahead of its start makes ended exceed started.
  for (auto kind = kinds.begin() + stages.size(); kind != kinds.end(); ++kind) {
    if (*kind == ITS::StatusPartStart) ++started;
    if (*kind == ITS::StatusPartEnd) {
      EXPECT_LE(++ended, started);
    }
  }
  EXPECT_EQ(parts, started);
  EXPECT_EQ(parts, ended);
}

TEST(EngineFactory, InitResultsAndCallsBeforeInit) {
  const fs::path dir = qel_test::fresh_dir("factory");
  Engine* engine = Engine::CreateInstance();
  ASSERT_NE(nullptr, engine);
  EXPECT_EQ(1, engine->IsReady());

  // Before Init every task operation does nothing.
  ITS::VekTask task;
  task.ID = L"early";
  EXPECT_EQ(0, engine->AddUploadTask(task));
  EXPECT_EQ(0, engine->StartTask(task));
  EXPECT_EQ(0, engine->StopTask(task));
  EXPECT_EQ(0, engine->DeleteTask(task));
  EXPECT_EQ(0, engine->ClearAll());
  EXPECT_EQ(0, engine->UpdateTaskToken(task));
  RecordingCallBack callback;
  EXPECT_EQ(0, engine->SetCallBack(&callback));
  // One element is put in beforehand, so an unchanged size shows that the call neither added to
  // the list nor cleared it.
  std::list<ITS::VekTask> tasks(1);
  EXPECT_EQ(0, engine->GetTaskList(tasks, nullptr, 0));
  EXPECT_EQ(1u, tasks.size());

  const std::string missing = (dir / "history.xml").string();
  // The file does not exist yet; a successful Init creates it with an empty history.
  EXPECT_EQ(0, engine->Init(Wide(missing).c_str()));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><History></History></Root>",
            qel_test::slurp(missing));
  EXPECT_EQ(0, engine->GetTaskList(tasks, L"", 0));
  EXPECT_EQ(1u, tasks.size()) << "the early task was not added";
  Engine::DeleteInstance(engine);
  EXPECT_EQ(nullptr, engine);
  Engine::DeleteInstance(engine);
  EXPECT_EQ(nullptr, engine);

  const std::string existing = (dir / "existing.xml").string();
  const std::string content = "<?xml version=\"1.0\"?><Root><History/></Root>";
  qel_test::write_file(existing, content);
  // Neither path can be opened as a file to write: one is a folder, the other lies in a folder
  // that does not exist.
  const std::string unwritable[] = {dir.string(), (dir / "no-such-folder" / "history.xml").string()};
  const struct {
    std::string path;
    int result;
  } cases[] = {{existing, 0}, {unwritable[0], 2}, {unwritable[1], 2}};
  for (const auto& c : cases) {
    engine = Engine::CreateInstance();
    EXPECT_EQ(c.result, engine->Init(Wide(c.path).c_str())) << c.path;
    Engine::DeleteInstance(engine);
  }
  // This content differs in form from what Init writes into a new file, so a rewrite on opening
  // would show here.
  EXPECT_EQ(content, qel_test::slurp(existing));
}

// The log folder belongs to the process and not to an engine: the first SetLogDir returns 1 and
// the second, on another engine, returns 0. The fixture's Open also calls SetLogDir, so this test
// must run before the EngineTest tests or in a process of its own.
TEST(EngineFactory, TheFirstLogFolderOfTheProcessHoldsTheDailyLog) {
  const fs::path first = qel_test::fresh_dir("log1");
  const fs::path second = qel_test::fresh_dir("log2");
  Engine* a = Engine::CreateInstance();
  Engine* b = Engine::CreateInstance();
  ASSERT_EQ(0, a->Init(Wide((first / "a.xml").string()).c_str()));
  ASSERT_EQ(0, b->Init(Wide((second / "b.xml").string()).c_str()));
  EXPECT_EQ(1, a->SetLogDir(Wide(first.string()).c_str()));
  EXPECT_EQ(0, b->SetLogDir(Wide(second.string()).c_str()));

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  // The log is named after the local date. tm_year counts from 1900 and tm_mon from 0, so 124, 2
  // and 5 give 2024_03_05.
  std::snprintf(name, sizeof name, "libtarvex.so_%04d_%02d_%02d.log", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  EXPECT_TRUE(fs::exists(first / name)) << name;
  EXPECT_FALSE(fs::exists(second / name));
  Engine::DeleteInstance(a);
  Engine::DeleteInstance(b);
}

TEST_F(EngineTest, UploadsAFileInPartsAndReportsOneEnd) {
  const std::string bytes = fakesite::pattern(2500);
  const ITS::VekTask task = Upload("up1", bytes);
  engine_->AddUploadTask(task);
  engine_->StartTask(task);
  // The transfer runs in the background, so nothing below may be read before the end report is in.
  // The ASSERT also guards the access to Ends()[0].
  ASSERT_TRUE(callback_.WaitForEnds(1));

  const ITS::VekTaskResult end = callback_.Ends()[0];
  EXPECT_EQ(0, end.Result) << std::string(end.Text.begin(), end.Text.end());
  EXPECT_EQ(L"任务成功", end.Text);
  EXPECT_EQ(1u, callback_.Count('e'));
  EXPECT_EQ(L"up1", end.Task.ID);
  EXPECT_EQ(Wide(fakesite::md5_hex(bytes)), end.Task.ExData.Md5);
  EXPECT_EQ(L"7", end.Task.Custom.at(L"pid"));
  ExpectStages(Kinds(), {0, 2, 3, 4, 5, 6}, 3);
  // Index 5 is the last of the six stages, just ahead of the part reports, and its text gives the
  // part count and size: 2500 bytes at 1000 each make 3.
  EXPECT_EQ(L"开始传输文件: 分片数-3 大小-1000", callback_.Of('s')[5].status.Text);

  const auto upload = site_.upload("up1");
  ASSERT_TRUE(upload.has_value());
  EXPECT_EQ("access-token", upload->gsid);
  EXPECT_EQ("42", upload->userid);
  EXPECT_EQ(3, upload->totalparts);
  EXPECT_EQ(bytes, site_.assembled("up1"));

  // Every call came on the engine's one callback thread.
  const auto calls = callback_.Calls();
  for (const auto& call : calls) {
    EXPECT_EQ(calls[0].thread, call.thread);
    EXPECT_NE(std::this_thread::get_id(), call.thread);
  }

  // Finished: saved so, and no longer listed.
  const std::string history = qel_test::slurp(History());
  EXPECT_TRUE(Contains(history, "<Status>0</Status>")) << history;
  // Prog holds one digit for each part, 1 when it is done, so three finished parts read 111.
  EXPECT_TRUE(Contains(history, "<Prog>111</Prog>")) << history;
  std::list<ITS::VekTask> listed;
  engine_->GetTaskList(listed, L"alice", 0);
  EXPECT_TRUE(listed.empty());
}

TEST_F(EngineTest, DownloadsThreeSegmentsWithThrottledProgress) {
  AddVideo("v1", 60000);  // 15 pieces, 300 ms apart
  const ITS::VekTask task = Download("down1", "v1");
  engine_->AddDownloadTask(task);
  engine_->StartTask(task);
  ASSERT_TRUE(callback_.WaitForEnds(1));

  const ITS::VekTaskResult end = callback_.Ends()[0];
  ASSERT_EQ(0, end.Result) << std::string(end.Text.begin(), end.Text.end());
  EXPECT_EQ(L"任务成功", end.Text);
  EXPECT_EQ(1u, callback_.Count('e'));
  EXPECT_EQ(3, end.Task.ExData.PartNum);
  EXPECT_EQ((std::vector<int>{30, 40, 50}), end.Task.ExData.Durations);
  EXPECT_EQ(L"three parts", end.Task.ExData.Title);
  // A download passes through four stages, so index 3 below is the last one before the parts
  // start.
  ExpectStages(Kinds(), {0, 5, 2, 6}, 3);
  EXPECT_EQ(L"开始传输文件: 分片数-3 标题-three parts 时长-120", callback_.Of('s')[3].status.Text);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(segments_[i], PartFile("down1", i)) << i;

  std::int64_t total = 0;
  for (const std::string& segment : segments_) total += static_cast<std::int64_t>(segment.size());
  const auto progress = callback_.Of('p');
  EXPECT_FALSE(progress.empty()) << "a part that streams for seconds is reported";
  for (std::size_t i = 0; i < progress.size(); ++i) {
    const ITS::VekTaskProg& p = progress[i].progress;
    EXPECT_EQ(L"down1", p.ID);
    EXPECT_EQ(L"v1", p.VideoID);
    // Progress is reported for the task as a whole: FileSize is the sum of the three segments, not
    // the size of the part in transfer.
    EXPECT_EQ(total, p.FileSize);
    EXPECT_LE(p.Percent, 10000);
    EXPECT_GE(p.Speed, 0);
    // The first report has no predecessor to compare with.
    if (i == 0) continue;
    EXPECT_GE(p.Percent, progress[i - 1].progress.Percent);
    // The slow segment's pieces arrive 300 ms apart, so a report for each piece would break this
    // limit; the engine has to hold some back.
    EXPECT_GE(progress[i].at - progress[i - 1].at, std::chrono::milliseconds(450));
  }
}

// One part that the site takes a few KB a second for about five seconds: the
// socket's buffer takes all of it at once, yet the client hears of the part
// while the site reads it, with its speed, and not only at its end.
TEST_F(EngineTest, AnUploadPartTakenSlowlyIsReportedWhileItStreams) {
  ITS::VekTaskConfig config = Config();
  config.PartSize = 1000000;  // one part
  // The second SetConfig replaces the fixture's part size of 1000, under which these 40000 bytes
  // would make 40 parts. It has to come before the task starts.
  engine_->SetConfig(config);
  // 2048 bytes every 250 ms are 8192 bytes a second, so 40000 bytes take about 4.9 s.
  site_.http().pace_reading(2048, std::chrono::milliseconds(250));  // 8 KB/s
  const std::string bytes = fakesite::pattern(40000);
  const ITS::VekTask task = Upload("slow", bytes);
  engine_->AddUploadTask(task);
  engine_->StartTask(task);
  ASSERT_TRUE(callback_.WaitForEnds(1, std::chrono::seconds(40)));
  ASSERT_EQ(0, callback_.Ends()[0].Result);
  EXPECT_EQ(bytes, site_.assembled("slow"));

  const auto progress = callback_.Of('p');
  std::size_t streaming = 0;
  for (std::size_t i = 0; i < progress.size(); ++i) {
    const ITS::VekTaskProg& p = progress[i].progress;
    EXPECT_EQ(L"slow", p.ID);
    EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), p.FileSize);
    EXPECT_LE(p.AckSize, p.FileSize);
    // A report with everything acknowledged could come from the end of the part, so it does not
    // count as streaming.
    if (p.AckSize < p.FileSize && p.Speed > 0) ++streaming;
    if (i > 0) {
      EXPECT_GE(p.Percent, progress[i - 1].progress.Percent);
    }
  }
  EXPECT_GE(streaming, 1u) << "reports with a speed while the part streams";
}

TEST_F(EngineTest, StopInTheMiddleThenStartResumesOnlyTheMissingParts) {
  AddVideo("v1", 4000000);  // never done while slow
  const ITS::VekTask task = Download("down1", "v1");
  engine_->AddDownloadTask(task);
  engine_->StartTask(task);
  engine_->StartTask(task);  // already running: refused
  // 101 means that parts 0 and 2 are done and the slow part 1 is still open, which is the state
  // the stop is meant to catch.
  ASSERT_TRUE(Eventually([&] { return Contains(qel_test::slurp(History()), "<Prog>101</Prog>"); }));

  engine_->StopTask(task);  // returns once the task has ended
  // Read without any wait: the stopped status must be in the file by the time StopTask returns.
  // The end report comes through the callback thread and is waited for separately.
  EXPECT_TRUE(Contains(qel_test::slurp(History()), "<Status>1</Status>"));
  ASSERT_TRUE(callback_.WaitForEnds(1));
  EXPECT_EQ(1, callback_.Ends()[0].Result);
  EXPECT_EQ(L"任务暂停", callback_.Ends()[0].Text);
  std::list<ITS::VekTask> listed;
  engine_->GetTaskList(listed, L"alice", 1);
  ASSERT_EQ(1u, listed.size()) << "a stopped task is listed";

  // These counts are taken between the stop and the restart. If they are unchanged at the end, the
  // second run neither asked for the addresses again nor fetched a finished segment again.
  const std::size_t addressQueries = Requests("video/address");
  const std::size_t seg0 = Requests("v1-seg0.flv");
  const std::size_t seg2 = Requests("v1-seg2.flv");
  *slow_ = false;
  engine_->StartTask(task);
  ASSERT_TRUE(callback_.WaitForEnds(2));
  EXPECT_EQ(0, callback_.Ends()[1].Result);
  // Three calls to StartTask but two ends: the refused one must not report an end of its own.
  EXPECT_EQ(2u, callback_.Count('e'));
  EXPECT_EQ(addressQueries, Requests("video/address"));
  EXPECT_EQ(seg0, Requests("v1-seg0.flv"));
  EXPECT_EQ(seg2, Requests("v1-seg2.flv"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(segments_[i], PartFile("down1", i)) << i;
}

// StopTask returns after the run has ended, so the next StartTask must not be refused as already
// running. A refused start or a lost report would leave fewer than 50 ends.
TEST_F(EngineTest, StopAndImmediateRestartFiftyTimesLosesNoEnd) {
  AddVideo("v1", 4000000);
  const ITS::VekTask task = Download("down1", "v1");
  engine_->AddDownloadTask(task);
  for (int i = 0; i < 50; ++i) {
    engine_->StartTask(task);
    engine_->StopTask(task);
  }
  ASSERT_TRUE(callback_.WaitForEnds(50));
  for (const ITS::VekTaskResult& end : callback_.Ends()) {
    EXPECT_EQ(1, end.Result);
    EXPECT_EQ(L"任务暂停", end.Text);
  }

  *slow_ = false;
  engine_->StartTask(task);
  // The recorder counts from the start of the test: 50 stopped runs and this completed one make
  // 51.
  ASSERT_TRUE(callback_.WaitForEnds(51));
  EXPECT_EQ(0, callback_.Ends()[50].Result);
  EXPECT_EQ(51u, callback_.Count('e'));
  const std::vector<int> kinds = Kinds();
  EXPECT_EQ(51, std::count(kinds.begin(), kinds.end(), ITS::StatusTaskStart)) << "a start report for every run";
}

// A client may call the engine back from inside its end handler: here it
// starts its next upload there.
TEST_F(EngineTest, TheEndHandlerMayStartTheNextTask) {
  const ITS::VekTask first = Upload("up1", fakesite::pattern(1500));
  const ITS::VekTask second = Upload("up2", fakesite::pattern(2500));
  engine_->AddUploadTask(first);
  engine_->AddUploadTask(second);
  // Starts at -1 to tell a handler that never ran from one that listed nothing. It is atomic
  // because the handler runs on the engine's callback thread.
  std::atomic<int> listedInHandler{-1};
  callback_.OnEnd([&](const ITS::VekTaskResult& result) {
    // Without this check the end of up2 would start up2 once more.
    if (result.Task.ID != L"up1") return;
    engine_->StopTask(first);  // already ended: returns at once
    std::list<ITS::VekTask> listed;
    engine_->GetTaskList(listed, L"alice", 0);
    listedInHandler = static_cast<int>(listed.size());
    engine_->StartTask(second);
  });
  engine_->StartTask(first);
  ASSERT_TRUE(callback_.WaitForEnds(2));
  EXPECT_EQ(L"up1", callback_.Ends()[0].Task.ID);
  EXPECT_EQ(L"up2", callback_.Ends()[1].Task.ID);
  EXPECT_EQ(0, callback_.Ends()[1].Result);
  // up1 has ended and is left out of the list, so up2 alone remains.
  EXPECT_EQ(1, listedInHandler);
}

TEST_F(EngineTest, ListsFilterByUserAndTypeDeleteRemovesPartFilesClearEmpties) {
  // The tasks differ in user and type: u2 belongs to bob and d2 has an empty user, so each query
  // below has something to leave out.
  const ITS::VekTask uploads[] = {Upload("u1", "abc"), Upload("u2", "def", "bob")};
  const ITS::VekTask downloads[] = {Download("d1", "v0"), Download("d2", "v0", ""), Download("d3", "v1")};
  for (const ITS::VekTask& task : uploads) engine_->AddUploadTask(task);
  for (const ITS::VekTask& task : downloads) engine_->AddDownloadTask(task);

  const auto ids = [&](const wchar_t* user, int type) {
    std::list<ITS::VekTask> listed(1);  // appended to, never cleared
    engine_->GetTaskList(listed, user, type);
    std::vector<std::wstring> found;
    // Skips the element the list began with and keeps what the engine appended.
    for (auto it = std::next(listed.begin()); it != listed.end(); ++it) found.push_back(it->ID);
    return found;
  };
  using Ids = std::vector<std::wstring>;
  EXPECT_EQ(Ids{L"u1"}, ids(L"alice", 0));
  EXPECT_EQ(Ids{L"u2"}, ids(L"bob", 0));
  EXPECT_EQ((Ids{L"d1", L"d3"}), ids(L"alice", 1));
  // A type of 7 lists the same tasks as type 1.
  EXPECT_EQ((Ids{L"d1", L"d3"}), ids(L"alice", 7));
  // A null user does not mean every user: it finds d2, whose user is empty, and not alice's
  // downloads.
  EXPECT_EQ(Ids{L"d2"}, ids(nullptr, 1));

  *slow_ = false;
  // d3 is the one task started here, so v1 is added just before that; v0 is never needed.
  AddVideo("v1");
  engine_->StartTask(downloads[2]);
  ASSERT_TRUE(callback_.WaitForEnds(1));
  ASSERT_EQ(0, callback_.Ends()[0].Result);
  EXPECT_EQ(Ids{L"d1"}, ids(L"alice", 1)) << "finished tasks are left out";
  // The part files must be seen here first, or their absence after DeleteTask would prove nothing.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(fs::exists(dir_ / ("d3_" + std::to_string(i))));

  engine_->DeleteTask(downloads[2]);
  engine_->DeleteTask(uploads[0]);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(fs::exists(dir_ / ("d3_" + std::to_string(i))));
  EXPECT_TRUE(fs::exists(dir_ / "u1.mp4")) << "an upload's file stays";
  std::string history = qel_test::slurp(History());
  EXPECT_FALSE(Contains(history, "<ID>d3</ID>"));
  EXPECT_FALSE(Contains(history, "<ID>u1</ID>"));

  // A copy with the same ID and a new token; the change must reach both the listed task and the
  // history file.
  ITS::VekTask token = uploads[1];
  token.Token = L"fresh";
  engine_->UpdateTaskToken(token);
  std::list<ITS::VekTask> listed;
  engine_->GetTaskList(listed, L"bob", 0);
  ASSERT_EQ(1u, listed.size());
  EXPECT_EQ(L"fresh", listed.front().Token);
  EXPECT_TRUE(Contains(qel_test::slurp(History()), "<Token>fresh</Token>"));

  engine_->ClearAll();
  EXPECT_TRUE(ids(L"alice", 1).empty());
  EXPECT_TRUE(ids(nullptr, 1).empty());
  history = qel_test::slurp(History());
  EXPECT_FALSE(Contains(history, "<Task>")) << history;
  // The tag is left open so that both an empty element and a pair of tags match.
  EXPECT_TRUE(Contains(history, "<Root><History")) << history;
}

// A client process killed in the middle of a download; a new engine on the
// same history lists the task and completes it, moving only the parts that
// were not done.
TEST_F(EngineTest, ADownloadKilledMidTransferResumesInANewEngine) {
  Engine::DeleteInstance(engine_);  // the history belongs to the child first
  AddVideo("v1", 4000000);
  // The order is the child's command line: the program, then the values in the order Open uses
  // them, then ID, video, user and folder as in Download.
  const std::string args[] = {
      ENGINE_DOWNLOAD_CHILD, History(), dir_.string(), site_.server_url(), site_.upload_path(),
      site_.video_address_url(), site_.check_md5_url(), "down1", "v1", "alice", Folder(),
  };
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which must stay alive until the spawn. posix_spawn
  // takes pointers to non-const characters, hence the cast, and needs the closing null pointer.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn returns the error number itself, and 0 on success.
  ASSERT_EQ(0, posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ));
  // The outcome is kept and asserted later, so the child is killed and reaped even when the wait
  // runs out.
  const bool midway = Eventually([&] { return Contains(qel_test::slurp(History()), "<Prog>101</Prog>"); });
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(midway) << "the child's download did not get under way";
  // Death by signal shows that the child was still running when it was killed and had not finished
  // by itself.
  ASSERT_TRUE(WIFSIGNALED(status));

  // Counted once the child is dead, so its own requests are included and any increase comes from
  // the new engine.
  const std::size_t seg0 = Requests("v1-seg0.flv");
  const std::size_t seg2 = Requests("v1-seg2.flv");
  *slow_ = false;
  // Stored in engine_ so that TearDown deletes it. Init finds the history the child left behind.
  engine_ = Open(callback_);
  std::list<ITS::VekTask> listed;
  engine_->GetTaskList(listed, L"alice", 1);
  ASSERT_EQ(1u, listed.size()) << "the task is listed as unfinished";
  EXPECT_EQ(L"down1", listed.front().ID);
  // Starts the task as read back from the history, which shows that the file alone holds enough to
  // resume.
  engine_->StartTask(listed.front());
  ASSERT_TRUE(callback_.WaitForEnds(1));
  EXPECT_EQ(0, callback_.Ends()[0].Result);
  EXPECT_EQ(seg0, Requests("v1-seg0.flv"));
  EXPECT_EQ(seg2, Requests("v1-seg2.flv"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(segments_[i], PartFile("down1", i)) << i;
}

}  // namespace
