// The event relay: task events in, the client's calls out on the relay's thread.
#include "engine/task_callback.h"
#include "tests/engine/recording_callback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using tarvex::PartInfo;
using tarvex::TaskCallback;
using tarvex::TaskHistory;
using tarvex::TaskInfo;

using Recorder = tarvex_test::RecordingCallBack;

// Feeds events to a relay as the executor would and reads the resulting calls from the recorder.
// The relay calls the client on its own thread, so a test must wait for a known number of calls
// before it looks at them. To show that an event causes no call, a test sends another event behind
// it that does cause one and waits for that.
class RelayTest : public testing::Test {
 protected:
  // Both tasks are in the store before any event is sent, because the relay makes no end call for
  // a task the store does not hold.
  void SetUp() override {
    upload_.ID = "up";
    upload_.Type = ITS::TaskUpload;
    upload_.VideoID = "v-up";
    upload_.LocalPath = "/videos/clip.mp4";
    download_.ID = "down";
    download_.Type = ITS::TaskDownload;
    download_.VideoID = "XMTIz";
    store_.InsertTask(upload_);
    store_.InsertTask(download_);
    ASSERT_TRUE(relay_.Start());
  }
  void TearDown() override { relay_.Stop(); }

  void Send(int event, const TaskInfo& task) { relay_.Notify(event, task.ID.c_str(), const_cast<TaskInfo*>(&task)); }
  void Send(int event, const std::string& id, const void* payload) {
    relay_.Notify(event, id.c_str(), const_cast<void*>(payload));
  }
  // The payload is a local that is gone when this returns, so the tests count on the relay to copy
  // it within Notify.
  void Part(int event, const std::string& id, int index, std::int64_t length) {
    PartInfo part;
    part.index = index;
    part.length = length;
    Send(event, id, &part);
  }
  // Sends one sample at a chosen tick and returns once the relay has handled it. statuses_ must
  // equal the number of status calls caused so far; if it is too low, the wait ends early and a
  // report may be missed.
  void Progress(const TaskInfo& task, std::uint32_t at, std::int64_t ackSize) {
    // The clock is set before the sample is sent and stays until the marker's call has come, so
    // the relay sees this tick whenever it reads the clock.
    now_ = at;
    TaskInfo sample = task;
    sample.AckSize = ackSize;
    Send(tarvex::EventTransProg, sample);
    // A status call behind it tells that the sample was handled at this tick.
    Send(tarvex::EventMd5Start, task.ID, nullptr);
    recorder_.WaitFor(++statuses_, 's');
  }
  std::vector<ITS::VekTaskProg> Progresses() {
    std::vector<ITS::VekTaskProg> found;
    for (const auto& call : recorder_.Of('p')) found.push_back(call.progress);
    return found;
  }

  TaskInfo upload_;
  TaskInfo download_;
  TaskHistory store_;
  Recorder recorder_;
  std::atomic<std::uint32_t> now_{1000};
  std::size_t statuses_ = 0;  // status calls awaited so far
  // Declared last, so that the recorder, store and clock it uses are built before it and destroyed
  // after it. The clock is atomic because it may be read on the relay's thread while a test sets
  // it.
  TaskCallback relay_{&recorder_, &store_, [this] { return now_.load(); }};
};

// Thirteen events go in and ten calls come out: part progress, MD5 progress and the event of an
// unknown task cause none.
TEST_F(RelayTest, UploadRunReportsStatusKindsAndTextsInOrder) {
  Send(tarvex::EventTaskStart, upload_);
  const std::int64_t size = 45000000;
  Send(tarvex::EventFileSize, "up", &size);
  Send(tarvex::EventMd5Start, "up", nullptr);
  Send(tarvex::EventMd5End, "up", "0123456789abcdef0123456789abcdef");
  // An MD5 end without payload reports a failure under the same kind 4. The digest received before
  // it stays in the task's record, as the end result shows below.
  Send(tarvex::EventMd5End, "up", nullptr);
  Send(tarvex::EventRequestStart, upload_);
  TaskInfo plan = upload_;
  plan.PartNum = 3;
  plan.PartSize = 20000000;
  plan.Url = "http://10.0.0.7:8080";
  Send(tarvex::EventRequestEnd, plan);
  Part(tarvex::EventPartStart, "up", 0, 20000000);
  Part(tarvex::EventPartProg, "up", 0, 20000000);  // never passed on
  Send(tarvex::EventMd5Prog, "up", nullptr);       // nor this
  Part(tarvex::EventPartEnd, "up", 0, 20000000);
  Send(tarvex::EventFileSize, "nobody", &size);  // a task without a run: dropped
  TaskInfo ended = plan;
  ended.Status = tarvex::StatusSuccess;
  Send(tarvex::EventTaskEnd, ended);

  // The task's end is the last event, so a call for one of the dropped events would push it away
  // from index 9.
  const auto calls = recorder_.WaitFor(10);
  ASSERT_EQ(10u, calls.size());
  const struct {
    int kind;
    const wchar_t* text;
  } expected[] = {
      {0, L"任务开始: up"},
      {2, L"文件大小: 45000000"},
      {3, L"开始计算MD5"},
      {4, L"0123456789abcdef0123456789abcdef"},
      {4, L"MD5失败"},
      {5, L"发送任务请求"},
      {6, L"开始传输文件: 分片数-3 大小-20000000"},
      {7, L"传输开始: 分片-0 大小-20000000"},
      {8, L"传输结束：分片-0"},
  };
  for (std::size_t i = 0; i < 9; ++i) {
    ASSERT_EQ('s', calls[i].what) << i;
    EXPECT_EQ(expected[i].kind, calls[i].status.Kind) << i;
    EXPECT_EQ(expected[i].text, calls[i].status.Text) << i;
    EXPECT_EQ(L"up", calls[i].status.Task.ID) << i;
    EXPECT_NE(std::this_thread::get_id(), calls[i].thread);
  }
  // The record in each call holds what earlier events brought: the size from the size event, the
  // digest from the MD5 end, the address from the request end.
  EXPECT_EQ(L"v-up", calls[0].status.Task.VideoID);
  EXPECT_EQ(size, calls[1].status.Task.ExData.FileSize);
  EXPECT_EQ(L"0123456789abcdef0123456789abcdef", calls[3].status.Task.ExData.Md5);
  EXPECT_EQ(L"http://10.0.0.7:8080", calls[6].status.Task.Url);

  ASSERT_EQ('e', calls[9].what);
  EXPECT_EQ(0, calls[9].result.Result);
  EXPECT_EQ(L"任务成功", calls[9].result.Text);
  EXPECT_EQ(L"up", calls[9].result.Task.ID);
  EXPECT_EQ(L"0123456789abcdef0123456789abcdef", calls[9].result.Task.ExData.Md5);
}

TEST_F(RelayTest, DownloadRequestEndNamesTitleAndTotalDurationCutToTheLimit) {
  Send(tarvex::EventTaskStart, download_);
  TaskInfo plan = download_;
  plan.PartNum = 3;
  plan.FileSize = 3000;
  // The three durations add up to the 120 in the expected text, and each is also passed on in the
  // record.
  plan.VideoList = {{30, "a"}, {40, "b"}, {50, "c"}};
  plan.Extra.Title = "\xe6\xa0\x87\xe9\xa2\x98";
  Send(tarvex::EventRequestEnd, plan);
  // Longer than the limit on purpose: the text is cut at its end, so the part count and the start
  // of the title survive.
  plan.Extra.Title = std::string(5000, 't');  // a title from the network
  Send(tarvex::EventRequestEnd, plan);

  const auto calls = recorder_.WaitFor(3);
  ASSERT_EQ(3u, calls.size());
  EXPECT_EQ(L"开始传输文件: 分片数-3 标题-标题 时长-120", calls[1].status.Text);
  EXPECT_EQ((std::vector<int>{30, 40, 50}), calls[1].status.Task.ExData.Durations);
  EXPECT_EQ(TaskCallback::kStatusTextLimit, calls[2].status.Text.size());
  EXPECT_EQ(0u, calls[2].status.Text.find(L"开始传输文件: 分片数-3 标题-tttt"));
}

TEST_F(RelayTest, ProgressIsThrottledAndMeasuredFromTheLastSample) {
  Send(tarvex::EventTaskStart, upload_);
  TaskInfo task = upload_;
  task.FileSize = 10000000;
  Send(tarvex::EventFileSize, "up", &task.FileSize);
  // The start and the file size have each caused a status call that Progress has not counted.
  statuses_ = 2;
  Progress(task, 1000, 0);  // before the request end: no baseline, no call
  Send(tarvex::EventRequestEnd, task);
  recorder_.WaitFor(++statuses_, 's');

  // Speed is in bytes per second and percent in hundredths, so 14000 of 10000000 bytes is 14. A
  // sample less than 500 ms after the last one taken is ignored; otherwise it becomes the new
  // baseline, and a call follows only if the speed or the whole percent changed. At 3100 the
  // baseline is 3200 bytes at 2600: 10800 bytes in 500 ms give 21600. Measured from 2000 it would
  // be about 10909. At 8600 the speed is the same, but 132 has passed the first whole percent.
  const struct {
    std::uint32_t at;
    std::int64_t ackSize;
    bool called;
    std::int64_t speed;
    int percent;
  } samples[] = {
      {1300, 1000, false, 0, 0},              // 300 ms after the baseline: ignored entirely
      {1500, 1000, true, 2000, 1},            // the speed changed
      {2000, 2000, false, 0, 0},              // same speed, same whole percent: no call
      {2600, 3200, false, 0, 0},              // ... but the sample still advanced
      {3100, 14000, true, 21600, 14},         // speed over the 500 ms since 2600
      {3600, 24800, false, 0, 0},             // same speed again
      {8600, 132800, true, 21600, 132},       // same speed, but the whole percent rose
      {9100, 20000, true, 0, 20},             // fewer bytes (a part restarted): speed 0
      {9600, 30000000, true, 59960000, 10000},  // never above 10000
  };
  std::size_t calls = 0;
  for (const auto& sample : samples) {
    Progress(task, sample.at, sample.ackSize);
    const auto progresses = Progresses();
    ASSERT_EQ(calls + (sample.called ? 1 : 0), progresses.size()) << sample.at;
    calls = progresses.size();
    if (!sample.called) continue;
    const ITS::VekTaskProg& last = progresses.back();
    EXPECT_EQ(sample.speed, last.Speed) << sample.at;
    EXPECT_EQ(sample.percent, last.Percent) << sample.at;
    EXPECT_EQ(sample.ackSize, last.AckSize);
    EXPECT_EQ(10000000, last.FileSize);
    EXPECT_EQ(L"up", last.ID);
    EXPECT_EQ(L"v-up", last.VideoID);
  }

  // After the end, progress of the task is dropped on acceptance.
  TaskInfo ended = task;
  ended.Status = tarvex::StatusStopped;
  Send(tarvex::EventTaskEnd, ended);
  now_ = 9000;
  task.AckSize = 500000;
  Send(tarvex::EventTransProg, task);
  // Once the marker's status call has come, a report for the ended task would have come too, so an
  // unchanged count shows that it was dropped.
  Send(tarvex::EventTaskStart, download_);  // a marker behind it
  recorder_.WaitFor(++statuses_, 's');
  EXPECT_EQ(calls, Progresses().size());
}

// A resumed task's request end counts the parts it already holds: its
// first report's speed is that of the bytes moved since, not of those too.
TEST_F(RelayTest, AResumedTaskIsMeasuredFromWhatItHeldAtItsRequestEnd) {
  Send(tarvex::EventTaskStart, upload_);
  TaskInfo task = upload_;
  task.FileSize = 10000000;
  Send(tarvex::EventFileSize, "up", &task.FileSize);
  task.AckSize = 6000000;  // three of five parts held
  Send(tarvex::EventRequestEnd, task);
  // Start, file size and request end. Waiting for all three lets the relay take its baseline at
  // tick 1000 before Progress moves the clock to 2000.
  statuses_ = 3;
  recorder_.WaitFor(statuses_, 's');
  Progress(task, 2000, 6500000);
  const auto progresses = Progresses();
  ASSERT_EQ(1u, progresses.size());
  // 6500000 - 6000000 bytes in 1000 ms. Measured from zero, the speed would be 6500000.
  EXPECT_EQ(500000, progresses[0].Speed);
  EXPECT_EQ(6500, progresses[0].Percent);
}

// A stopped task gets result 1 and a fixed text whatever its error text says; a failed one gets
// result 2 and its own error text. The third task leaves the store before its end is sent, so that
// end is not reported.
TEST_F(RelayTest, EndReportsCarryResultAndTextAndSkipDeletedTasks) {
  TaskInfo other = upload_;
  other.ID = "deleted";
  store_.InsertTask(other);
  const struct {
    const TaskInfo* task;
    int status;
    const char* error;
  } ends[] = {
      {&upload_, tarvex::StatusStopped, "\xe4\xbb\xbb\xe5\x8a\xa1\xe5\x81\x9c\xe6\xad\xa2 - x"},
      {&download_, tarvex::StatusFailed, "\xe6\x96\x87\xe4\xbb\xb6\xe9\x94\x99\xe8\xaf\xaf - disk"},
      {&other, tarvex::StatusFailed, "gone"},
  };
  for (const auto& end : ends) {
    Send(tarvex::EventTaskStart, *end.task);
    TaskInfo ended = *end.task;
    ended.Status = end.status;
    ended.ErrorText = end.error;
    if (end.task == &other) store_.EraseTask("deleted");
    Send(tarvex::EventTaskEnd, ended);
  }
  Send(tarvex::EventTaskStart, upload_);  // a marker behind the last end

  // Four starts and two ends. An end for the deleted task would arrive before the marker's start
  // and show up as a third result.
  recorder_.WaitFor(6);
  const auto results = recorder_.Of('e');
  ASSERT_EQ(2u, results.size());
  EXPECT_EQ(1, results[0].result.Result);
  EXPECT_EQ(L"任务暂停", results[0].result.Text);
  EXPECT_EQ(2, results[1].result.Result);
  EXPECT_EQ(L"文件错误 - disk", results[1].result.Text);
  EXPECT_EQ(L"down", results[1].result.Task.ID);
  EXPECT_EQ(1, results[1].result.Task.Type);
}

// A task stopped and started again at once, while the client is still busy
// with the first run's reports: both runs are reported, each with its values.
TEST_F(RelayTest, StopAndImmediateRestartReportsBothRuns) {
  // Blocks the relay in the client's first call, so the events of both runs pile up under one ID
  // before any later one is reported. The part count, 1 or 2, tells the runs apart.
  recorder_.HoldNextCall();
  for (int run = 1; run <= 2; ++run) {
    Send(tarvex::EventTaskStart, upload_);
    TaskInfo plan = upload_;
    plan.PartNum = run;
    plan.PartSize = 100;
    Send(tarvex::EventRequestEnd, plan);
    TaskInfo ended = plan;
    ended.Status = run == 1 ? tarvex::StatusStopped : tarvex::StatusSuccess;
    Send(tarvex::EventTaskEnd, ended);
  }
  recorder_.Release();

  const auto calls = recorder_.WaitFor(6);
  ASSERT_EQ(6u, calls.size());
  const char order[] = {'s', 's', 'e', 's', 's', 'e'};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(order[i], calls[i].what) << i;
  EXPECT_EQ(L"开始传输文件: 分片数-1 大小-100", calls[1].status.Text);
  EXPECT_EQ(1, calls[2].result.Result);
  EXPECT_EQ(L"开始传输文件: 分片数-2 大小-100", calls[4].status.Text);
  EXPECT_EQ(0, calls[5].result.Result);
}

TEST_F(RelayTest, StopDropsQueuedEventsAfterTheCallInProgress) {
  recorder_.HoldNextCall();
  Send(tarvex::EventTaskStart, upload_);
  for (int i = 0; i < 5; ++i) Send(tarvex::EventMd5Start, "up", nullptr);
  // From here the relay is known to be inside the client's call, with the five MD5 events still
  // unreported.
  recorder_.WaitUntilHeld();

  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    relay_.Stop();
    stopped = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(stopped);  // still inside the client's call
  // Must come before the join: the other thread waits in Stop for a call that only this release
  // lets finish.
  recorder_.Release();
  stopper.join();
  // Only the held call was ever made. TearDown stops the relay again, so a second Stop has to be
  // harmless.
  EXPECT_EQ(1u, recorder_.WaitFor(1).size());
}

}  // namespace
