// The task saver: events of a run written into the store's list and its file.
#include "engine/history_format.h"
#include "engine/task_save.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace {

using tarvex::PartInfo;
using tarvex::TaskHistory;
using tarvex::TaskInfo;
using tarvex::TaskSave;

// Each test starts with one upload and one download that are present both in the store's list and
// in the file. Events then go through the saver, and the results are read back from both places,
// since a change could reach one and miss the other.
class SaverTest : public testing::Test {
 protected:
  void SetUp() override {
    // A file left by an earlier test would make the load below return tasks. Removing a path that
    // does not exist is no error.
    boost::filesystem::remove(Path());
    ASSERT_TRUE(tarvex::CreateHistoryFile(Path()));
    // Load returns the number of tasks it read: 0 for the new file, and 2 in Filed once both tasks
    // are saved.
    ASSERT_EQ(0, store_.Load(Path()));
    upload_.ID = "up";
    upload_.Type = ITS::TaskUpload;
    upload_.LocalPath = "/videos/clip.mp4";
    upload_.Url = "http://caller/";
    upload_.Extra.Title = "caller's title";
    download_.ID = "down";
    download_.Type = ITS::TaskDownload;
    download_.LocalPath = "/videos/";
    download_.VideoID = "XMTIz";
    for (const TaskInfo* task : {&upload_, &download_}) {
      store_.InsertTask(*task);
      ASSERT_TRUE(store_.SaveTask(*task));
    }
  }

  static std::string Path() { return (qel_test::test_dir() / "history.xml").string(); }

  void Send(int event, const std::string& id, const void* payload) {
    // Notify takes a pointer to non-const data, while the tests pass constants such as sizes and
    // literals. The type behind the pointer must fit the event: a 64-bit integer for a file size,
    // characters for a digest, a PartInfo for a part end, a TaskInfo for the rest used here.
    saver_.Notify(event, id.c_str(), const_cast<void*>(payload));
  }
  void PartEnd(const std::string& id, int index, int result) {
    PartInfo part;
    part.index = index;
    part.result = result;
    Send(tarvex::EventPartEnd, id, &part);
  }

  // The task as the list holds it and as a fresh store reads it from the file.
  TaskInfo Listed(const std::string& id) {
    TaskInfo task;
    EXPECT_TRUE(store_.GetTask(id, &task));
    return task;
  }
  static TaskInfo Filed(const std::string& id) {
    // A store of its own has nothing in memory, so what it returns must have come from the file.
    TaskHistory fresh;
    EXPECT_EQ(2, fresh.Load(Path()));
    TaskInfo task;
    EXPECT_TRUE(fresh.GetTask(id, &task));
    return task;
  }

  TaskHistory store_;
  // The saver keeps using the store's address, so store_ has to be declared first: it is then
  // built before the saver and destroyed after it.
  TaskSave saver_{&store_};
  TaskInfo upload_;
  TaskInfo download_;
};

TEST_F(SaverTest, UploadRunWritesEachStepToListAndFile) {
  TaskInfo running = upload_;
  running.Status = tarvex::StatusRunning;
  // Marker values: they are in the payload of the start and, through the copies below, of later
  // events, so the zeros expected at the end show that none of these events stores them.
  running.AckSize = 777;
  running.TimeUsed = 9;
  Send(tarvex::EventTaskStart, "up", &running);
  for (const TaskInfo& task : {Listed("up"), Filed("up")}) EXPECT_EQ(4, task.Status);

  const std::int64_t size = 45000000;
  Send(tarvex::EventFileSize, "up", &size);
  Send(tarvex::EventMd5End, "up", "0123456789abcdef0123456789abcdef");
  for (const TaskInfo& task : {Listed("up"), Filed("up")}) {
    EXPECT_EQ(size, task.FileSize);
    EXPECT_EQ(size, task.Extra.FileSize);
    EXPECT_EQ("0123456789abcdef0123456789abcdef", task.TotalMd5);
    // The digest, like the size, is kept twice: as the task's own field and in its extra data.
    EXPECT_EQ("0123456789abcdef0123456789abcdef", task.Extra.Md5);
  }

  TaskInfo plan = running;
  plan.PartNum = 3;
  plan.PartSize = 20000000;
  plan.Prog = "000";
  plan.VideoID = "repeat-id";
  plan.VideoList = {{0, "http://10.0.0.7:8080/upload"}};
  plan.Url = "http://10.0.0.7:8080";        // the server's address is not kept
  plan.Extra.Title = "not an upload field";  // nor the download's results
  Send(tarvex::EventRequestEnd, "up", &plan);
  PartEnd("up", 1, tarvex::PartDone);
  PartEnd("up", 2, tarvex::PartDone);
  for (const TaskInfo& task : {Listed("up"), Filed("up")}) {
    EXPECT_EQ(3, task.PartNum);
    EXPECT_EQ(20000000, task.PartSize);
    // Prog holds one character for each part, at the part's zero-based index. The ends of parts 1
    // and 2 turn "000" into "011", and part 0 stays open.
    EXPECT_EQ("011", task.Prog);
    EXPECT_EQ("repeat-id", task.VideoID);
    ASSERT_EQ(1u, task.VideoList.size());
    EXPECT_EQ("http://10.0.0.7:8080/upload", task.VideoList[0].Url);
    EXPECT_EQ("http://caller/", task.Url);
    EXPECT_EQ("caller's title", task.Extra.Title);
  }

  TaskInfo ended = plan;
  ended.Status = tarvex::StatusSuccess;
  Send(tarvex::EventTaskEnd, "up", &ended);
  for (const TaskInfo& task : {Listed("up"), Filed("up")}) {
    EXPECT_EQ(0, task.Status);
    EXPECT_EQ(0, task.AckSize);  // never written by the saver
    EXPECT_EQ(0, task.TimeUsed);
  }
}

TEST_F(SaverTest, DownloadRequestEndWritesItsResultsNotTheVideoId) {
  TaskInfo running = download_;
  Send(tarvex::EventTaskStart, "down", &running);
  const std::int64_t size = 3000;
  Send(tarvex::EventFileSize, "down", &size);

  TaskInfo plan = download_;
  plan.PartNum = 3;
  plan.Prog = "000";
  plan.VideoID = "changed";
  plan.VideoList = {{30, "http://cdn/seg0.flv"}, {40, "http://cdn/seg1.flv"}, {50, "http://cdn/seg2.flv"}};
  plan.Extra.Title = "\xe6\xa0\x87\xe9\xa2\x98";
  plan.Extra.Format = "flv";
  plan.Extra.Quality = 2;
  Send(tarvex::EventRequestEnd, "down", &plan);
  PartEnd("down", 0, tarvex::PartDone);

  for (const TaskInfo& task : {Listed("down"), Filed("down")}) {
    EXPECT_EQ("100", task.Prog);
    EXPECT_EQ(3, task.PartNum);
    ASSERT_EQ(3u, task.VideoList.size());
    EXPECT_EQ(50, task.VideoList[2].Duration);
    EXPECT_EQ("\xe6\xa0\x87\xe9\xa2\x98", task.Extra.Title);
    EXPECT_EQ("flv", task.Extra.Format);
    EXPECT_EQ(2, task.Extra.Quality);
    // The size came with its own event and was not put into the plan, so the request's end must
    // leave the stored value alone.
    EXPECT_EQ(size, task.Extra.FileSize);
    EXPECT_EQ("XMTIz", task.VideoID);
  }
}

TEST_F(SaverTest, OnlyGoodPartEndsWithinThePlanMarkProgress) {
  TaskInfo running = upload_;
  Send(tarvex::EventTaskStart, "up", &running);
  TaskInfo plan = running;
  plan.PartNum = 3;
  plan.Prog = "000";
  Send(tarvex::EventRequestEnd, "up", &plan);

  const struct {
    int index;
    int result;
  } ignored[] = {
      {0, tarvex::PartTransferFailed}, {0, tarvex::PartFileError}, {0, tarvex::PartRefused},
      {0, tarvex::PartStopped},        {-1, tarvex::PartDone},     {3, tarvex::PartDone},
  };
  for (const auto& part : ignored) {
    PartEnd("up", part.index, part.result);
    EXPECT_EQ("000", Listed("up").Prog) << part.index << " " << part.result;
  }
  EXPECT_EQ("000", Filed("up").Prog);

  // Events of a task that was not started by this saver change nothing.
  const std::int64_t size = 5;
  Send(tarvex::EventFileSize, "down", &size);
  PartEnd("down", 0, tarvex::PartDone);
  EXPECT_EQ(-1, Listed("down").FileSize);
  EXPECT_EQ("", Filed("down").Prog);
}

TEST_F(SaverTest, ARestartedRunStartsFromItsOwnPlan) {
  TaskInfo running = upload_;
  Send(tarvex::EventTaskStart, "up", &running);
  TaskInfo plan = running;
  plan.PartNum = 2;
  plan.Prog = "00";
  Send(tarvex::EventRequestEnd, "up", &plan);
  PartEnd("up", 0, tarvex::PartDone);
  // This copy still has Prog "00", while the store already holds "10". The file shows "10" further
  // down, so a task's end must not write the payload's Prog.
  TaskInfo stopped = plan;
  stopped.Status = tarvex::StatusStopped;
  Send(tarvex::EventTaskEnd, "up", &stopped);
  EXPECT_EQ(1, Filed("up").Status);

  // The resumed run's plan comes from the store; a part end before its request
  // end has no plan to mark.
  TaskInfo resumed = Listed("up");
  Send(tarvex::EventTaskStart, "up", &resumed);
  PartEnd("up", 1, tarvex::PartDone);
  EXPECT_EQ("10", Filed("up").Prog);
  resumed.Prog = "10";
  Send(tarvex::EventRequestEnd, "up", &resumed);
  PartEnd("up", 1, tarvex::PartDone);
  for (const TaskInfo& task : {Listed("up"), Filed("up")}) {
    EXPECT_EQ("11", task.Prog);
    // The resumed record was read from the list with status 1. The stored 4 therefore comes from
    // the start event itself, not from the status in its payload.
    EXPECT_EQ(4, task.Status);
  }
}

}  // namespace
