// What the transfer controllers rely on of the engine, checked through
// libtarvex.so and its header exactly as the controllers use it: an engine set
// up in their order with the configuration numbers left at the record's
// defaults, tasks made as they make them, against the local transfer site.
#include "engine/include/its.h"
#include "tests/engine/recording_callback.h"
#include "tests/fakesite/transfer_site.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using tarvex_test::RecordingCallBack;
using Engine = ITS::IInternetTransformSystem;

// The tests name ASCII paths and texts only.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class EngineContract : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = qel_test::fresh_dir("contract");
    engine_ = Open(callback_);
  }
  void TearDown() override { Engine::DeleteInstance(engine_); }

  std::string History() const { return (dir_ / "x").string(); }
  std::string Folder() const { return dir_.string() + "/"; }

  // Init, SetLogDir, SetConfig with the site's four addresses, SetCallBack.
  Engine* Open(RecordingCallBack& callback) {
    Engine* engine = Engine::CreateInstance();
    engine->Init(Wide(History()).c_str());
    engine->SetLogDir(Wide(dir_.string()).c_str());
    ITS::VekTaskConfig config;
    config.ServerUrl = Wide(site_.server_url());
    config.UploadPath = Wide(site_.upload_path());
    config.VideoAddressUrl = Wide(site_.video_address_url());
    config.CheckMd5Url = Wide(site_.check_md5_url());
    engine->SetConfig(config);
    engine->SetCallBack(&callback);
    return engine;
  }

  // A download as the download controller makes it.
  ITS::VekTask Download(const std::string& id, const std::string& video, const std::string& user = "alice") {
    ITS::VekTask task;
    task.ID = Wide(id);
    task.Token = L"huws";
    task.VideoID = Wide(video);
    task.Type = ITS::TaskDownload;
    task.User = Wide(user);
    task.LocalPath = Wide(Folder());
    return task;
  }
  // An upload as the upload controller makes it: the key is both ID and VideoID.
  ITS::VekTask Upload(const std::string& key, const std::string& bytes, const std::string& user = "alice") {
    const fs::path file = dir_ / (key + ".mp4");
    qel_test::write_file(file, bytes);
    ITS::VekTask task;
    task.ID = task.VideoID = Wide(key);
    task.Gsid = L"token-1";
    task.Type = ITS::TaskUpload;
    task.User = Wide(user);
    task.LocalPath = Wide(file.string());
    task.ExData.Title = L"clip";
    task.ExData.Path = task.LocalPath;
    task.ExData.UserId = L"42";
    task.ExData.Format = L"mp4";
    task.ExData.FileSize = static_cast<std::int64_t>(bytes.size());
    task.Custom = {{L"name", L"clip.mp4"}, {L"pid", L"7"}, {L"eid", L"9"}};
    return task;
  }

  // A video of three FLV segments in its best list; returns their bytes.
  std::vector<std::string> AddVideo(const std::string& video) {
    fakesite::video_streams streams;
    streams.title = "three parts";
    std::vector<std::string> segments;
    for (int i = 0; i < 3; ++i) {
      const std::string name = video + "-" + std::to_string(i) + ".flv";
      segments.push_back(fakesite::pattern(2000 + 500 * i) + name);
      streams.sd.push_back({site_.add_segment(name, segments.back()), std::to_string(10 + i)});
    }
    site_.add_video(video, streams);
    return segments;
  }

  std::vector<std::wstring> Listed(const wchar_t* user, int type) {
    std::list<ITS::VekTask> listed(1);  // the engine appends
    listed.front().ID = L"already there";
    engine_->GetTaskList(listed, user, type);
    std::vector<std::wstring> ids;
    for (const ITS::VekTask& task : listed) ids.push_back(task.ID);
    return ids;
  }
  std::size_t Requests(const std::string& part) {
    std::size_t count = 0;
    for (const fakesite::request& r : site_.http().requests())
      if (Contains(r.target, part)) ++count;
    return count;
  }
  std::string ServerAddress() const { return "http://127.0.0.1:" + std::to_string(site_.port()); }

  fs::path dir_;
  fakesite::transfer_site site_;
  RecordingCallBack callback_;
  Engine* engine_ = nullptr;  // deleted before the callback and the site
};

TEST_F(EngineContract, AddStoresWithoutStartingAndTheListAppendsTheUsersUnfinishedTasks) {
  AddVideo("v-idle");
  AddVideo("v-run");
  engine_->AddDownloadTask(Download("d-idle", "v-idle"));
  engine_->AddDownloadTask(Download("d-bob", "v-idle", "bob"));
  engine_->AddUploadTask(Upload("u-idle", "abc"));
  const ITS::VekTask run = Download("d-run", "v-run");
  engine_->AddDownloadTask(run);
  engine_->StartTask(run);
  ASSERT_TRUE(callback_.WaitForEnds(1));
  ASSERT_EQ(0, callback_.Ends()[0].Result) << Narrow(callback_.Ends()[0].Text);

  // Only the started task ran: nothing was heard of or asked for the others.
  for (const auto& call : callback_.Calls()) {
    const std::wstring id = call.what == 's' ? call.status.Task.ID
                            : call.what == 'p' ? call.progress.ID
                                               : call.result.Task.ID;
    EXPECT_EQ(L"d-run", id) << call.what;
  }
  EXPECT_EQ(0u, Requests("v-idle"));
  EXPECT_EQ(0u, Requests(fakesite::transfer_site::check_path));

  using Ids = std::vector<std::wstring>;
  EXPECT_EQ((Ids{L"already there", L"d-idle"}), Listed(L"alice", 1)) << "the finished d-run is left out";
  EXPECT_EQ((Ids{L"already there", L"d-bob"}), Listed(L"bob", 1));
  EXPECT_EQ((Ids{L"already there", L"u-idle"}), Listed(L"alice", 0));
  EXPECT_EQ((Ids{L"already there"}), Listed(L"bob", 0));

  // An upload comes back with the key and the pairs the upload side reads.
  std::list<ITS::VekTask> uploads;
  engine_->GetTaskList(uploads, L"alice", 0);
  ASSERT_EQ(1u, uploads.size());
  EXPECT_EQ(L"u-idle", uploads.front().VideoID);
  EXPECT_EQ(L"7", uploads.front().Custom[L"pid"]);
  EXPECT_EQ(L"9", uploads.front().Custom[L"eid"]);
  EXPECT_EQ(L"clip", uploads.front().ExData.Title);
}

TEST_F(EngineContract, KindSixAndTheEndBringWhatTheDownloadSideReads) {
  const std::vector<std::string> segments = AddVideo("v1");
  const ITS::VekTask task = Download("D1", "v1");
  engine_->AddDownloadTask(task);
  engine_->StartTask(task);
  ASSERT_TRUE(callback_.WaitForEnds(1));
  std::int64_t total = 0;
  for (const std::string& segment : segments) total += static_cast<std::int64_t>(segment.size());

  std::vector<ITS::VekTask> answered;
  for (const auto& call : callback_.Of('s'))
    if (call.status.Kind == ITS::StatusRequestAnswered) answered.push_back(call.status.Task);
  ASSERT_EQ(1u, answered.size());
  const ITS::VekTaskResult end = callback_.Ends()[0];
  ASSERT_EQ(ITS::ResultSuccess, end.Result) << Narrow(end.Text);
  for (const ITS::VekTask& record : {answered[0], end.Task}) {
    EXPECT_EQ(L"D1", record.ID);
    EXPECT_EQ(L"v1", record.VideoID);
    EXPECT_EQ(Wide(Folder()), record.LocalPath);
    EXPECT_EQ(L"three parts", record.ExData.Title);
    EXPECT_EQ(L"flv", record.ExData.Format);
    EXPECT_EQ(3, record.ExData.PartNum);
    EXPECT_EQ((std::vector<int>{10, 11, 12}), record.ExData.Durations);
    EXPECT_EQ(2, record.ExData.Quality) << "the first of the three lists";
    EXPECT_EQ(total, record.ExData.FileSize);
  }

  // The parts lie at LocalPath + ID + "_" + i, left there for the join.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(segments[i], qel_test::slurp(Folder() + "D1_" + std::to_string(i))) << i;
}

// After a restart the upload side lists its stored uploads, gives each the
// user's current token and starts it: the site must receive that token, and
// the end names the upload server for the descriptive-data post.
TEST_F(EngineContract, AListedUploadSendsTheTokenGivenToStartAndEndsNamingItsServer) {
  const std::string bytes = fakesite::pattern(3000);
  engine_->AddUploadTask(Upload("U1", bytes));
  Engine::DeleteInstance(engine_);
  engine_ = Open(callback_);

  std::list<ITS::VekTask> listed;
  engine_->GetTaskList(listed, L"alice", 0);
  ASSERT_EQ(1u, listed.size());
  EXPECT_TRUE(listed.front().Gsid.empty()) << "the token is not kept";
  ITS::VekTask task = listed.front();
  task.Gsid = L"token-2";
  engine_->StartTask(task);
  ASSERT_TRUE(callback_.WaitForEnds(1));

  const ITS::VekTaskResult end = callback_.Ends()[0];
  ASSERT_EQ(ITS::ResultSuccess, end.Result) << Narrow(end.Text);
  EXPECT_EQ(Wide(ServerAddress()), end.Task.Url);
  EXPECT_EQ(L"U1", end.Task.VideoID);
  EXPECT_EQ(L"7", end.Task.Custom.at(L"pid"));
  EXPECT_EQ(L"9", end.Task.Custom.at(L"eid"));
  const auto upload = site_.upload("U1");
  ASSERT_TRUE(upload.has_value());
  EXPECT_EQ("token-2", upload->gsid);
  EXPECT_EQ(bytes, site_.assembled("U1"));
}

// A file the site already has ends at once as a success. The end keeps the
// controller's key in VideoID (the site's id of the earlier video does not
// reach the client), so the upload side can end its task by that key; Url is
// empty, as no upload server took part.
TEST_F(EngineContract, ARepeatedUploadEndsAsSuccessKeepingTheKeyWithoutAServer) {
  const std::string bytes = fakesite::pattern(3000);
  site_.set_known_file(fakesite::md5_hex(bytes), "v-repeat");
  const ITS::VekTask task = Upload("U2", bytes);
  engine_->AddUploadTask(task);
  engine_->StartTask(task);
  ASSERT_TRUE(callback_.WaitForEnds(1));

  const ITS::VekTaskResult end = callback_.Ends()[0];
  EXPECT_EQ(ITS::ResultSuccess, end.Result) << Narrow(end.Text);
  EXPECT_EQ(L"U2", end.Task.ID);
  EXPECT_EQ(L"U2", end.Task.VideoID);
  EXPECT_EQ(L"", end.Task.Url);
  EXPECT_EQ(0u, Requests(fakesite::transfer_site::request_path));
  EXPECT_EQ(std::vector<std::wstring>{L"already there"}, Listed(L"alice", 0)) << "finished";
}

// The controllers call the engine from their end handler: the download side
// deletes a failed task and starts its next one there, and a stop may follow.
TEST_F(EngineContract, StartStopAndDeleteReturnInsideTheEndHandler) {
  AddVideo("v-done");
  AddVideo("v-slow");
  site_.fault_segment("v-slow-0.flv", fakesite::transfer_fault::stall, 10);
  const ITS::VekTask done = Download("D-done", "v-done");
  const ITS::VekTask slow = Download("D-slow", "v-slow");
  const ITS::VekTask stored = Upload("U-stored", "abc");
  engine_->AddDownloadTask(done);
  engine_->AddDownloadTask(slow);
  engine_->AddUploadTask(stored);

  std::atomic<int> returned{0};
  callback_.OnEnd([&](const ITS::VekTaskResult& result) {
    if (result.Task.ID != L"D-done") return;
    engine_->StartTask(slow);
    ++returned;
    engine_->StopTask(done);  // already ended
    ++returned;
    engine_->DeleteTask(done);
    ++returned;
    engine_->StopTask(slow);  // running
    ++returned;
    engine_->DeleteTask(stored);
    ++returned;
  });
  engine_->StartTask(done);
  ASSERT_TRUE(callback_.WaitForEnds(2));
  EXPECT_EQ(5, returned.load());

  const std::vector<ITS::VekTaskResult> ends = callback_.Ends();
  EXPECT_EQ(L"D-done", ends[0].Task.ID);
  EXPECT_EQ(ITS::ResultSuccess, ends[0].Result);
  EXPECT_EQ(L"D-slow", ends[1].Task.ID);
  EXPECT_EQ(ITS::ResultStopped, ends[1].Result);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(fs::exists(Folder() + "D-done_" + std::to_string(i))) << i;
  const std::string history = qel_test::slurp(History());
  EXPECT_FALSE(Contains(history, "D-done")) << history;
  EXPECT_FALSE(Contains(history, "U-stored")) << history;
  EXPECT_EQ((std::vector<std::wstring>{L"already there", L"D-slow"}), Listed(L"alice", 1));
}

}  // namespace
