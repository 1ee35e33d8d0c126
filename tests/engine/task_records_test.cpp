/*
 * Checks the task record's copy rules and defaults, its conversion to and from the exported
 * wide-text record, and the dispatch of event numbers to watcher handlers. One exported sample
 * feeds both conversion directions, so an upload can be sent through FromVekTask and ToVekTask and
 * compared with where it began. Uploads and downloads carry different fields across, and the tests
 * pin down what is left alone as well as what is written. The numbers x0, x1 and so on in the
 * sample come from the order of kExtraTexts, so reordering that table changes the expected texts.
 */
#include "engine/task_info.h"
#include "engine/task_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tarvex::TaskInfo;

// ErrorText stays with its own object. A copy starts with an empty text, and an assignment keeps
// the text the target had, whatever the source holds.
TEST(TaskInfo, CopiesLeaveTheErrorTextBehind) {
  TaskInfo failed;
  failed.ID = "a";
  failed.ErrorText = "disk full";
  const TaskInfo copy(failed);
  EXPECT_EQ("a", copy.ID);
  EXPECT_TRUE(copy.ErrorText.empty());

  TaskInfo target;
  target.ErrorText = "own text";
  target = failed;
  EXPECT_EQ("a", target.ID);
  EXPECT_EQ("own text", target.ErrorText);
  // Assigning a default task resets the other fields but not this one, so code that reuses a
  // record has to clear ErrorText itself.
  target = TaskInfo();
  EXPECT_EQ("own text", target.ErrorText);
}

// The defaults must not look like results: status 3 is none of success (0), stopped (1), failed
// (2) or running (4), and a size of -1 differs from that of an empty file.
TEST(TaskInfo, Defaults) {
  const TaskInfo task;
  EXPECT_EQ(3, task.Status);
  EXPECT_EQ(-1, task.FileSize);
  EXPECT_EQ(0, task.PartSize);
  const tarvex::PartInfo part;
  EXPECT_EQ(-1, part.length);
  EXPECT_EQ(0, part.result);
  EXPECT_FALSE(part.retryable);
}

// Several texts hold characters outside ASCII, so that the conversions between wide text and UTF-8
// are exercised and not just copied through.
ITS::VekTask ExportedTask() {
  ITS::VekTask task;
  task.ID = L"id-1";
  task.Token = L"tok";
  task.Url = L"http://x/\x89c6\x9891";
  task.Gsid = L"gsid";
  task.User = L"\x7528\x6237";
  task.LocalPath = L"/home/u/\x89c6\x9891.mp4";
  task.VideoID = L"v9";
  task.Type = 5;  // not read: the type is given
  int n = 0;
  // Each text gets a value of its own, so a conversion that mixes up two fields shows. The table
  // holds pointers to members; its third entry becomes "x2", which the upload test expects in
  // Dsacrip.
  for (const auto& text : tarvex::kExtraTexts) task.ExData.*text.exported = L"x" + std::to_wstring(n++);
  task.ExData.Title = L"\x6807\x9898";
  task.ExData.IsDelete = true;
  task.ExData.Quality = 2;
  // This size needs more than 32 bits, so a narrowing conversion on the way would change it.
  task.ExData.FileSize = 5000000000LL;
  task.ExData.PartNum = 7;
  task.Custom = {{L"pid", L"1"}, {L"\x540d", L"\x503c"}};
  return task;
}

TEST(TaskInfo, FromAnUploadTakesAllItsExtraData) {
  TaskInfo info;
  info.Status = 1;  // not named by the conversion: kept
  tarvex::FromVekTask(ExportedTask(), ITS::TaskUpload, info);
  EXPECT_EQ("id-1", info.ID);
  EXPECT_EQ("http://x/\xe8\xa7\x86\xe9\xa2\x91", info.Url);
  EXPECT_EQ("gsid", info.Gsid);
  EXPECT_EQ("\xe7\x94\xa8\xe6\x88\xb7", info.User);
  EXPECT_EQ(0, info.Type);
  EXPECT_EQ(1, info.Status);
  // The exported size goes into Extra alone. The task's own FileSize stays unknown until the file
  // itself is measured.
  EXPECT_EQ(-1, info.FileSize);
  EXPECT_EQ("\xe6\xa0\x87\xe9\xa2\x98", info.Extra.Title);
  EXPECT_EQ("x2", info.Extra.Dsacrip);
  EXPECT_EQ("x19", info.Extra.Format);
  EXPECT_EQ(1, info.Extra.IsDelete);
  EXPECT_EQ(2, info.Extra.Quality);
  EXPECT_EQ(5000000000LL, info.Extra.FileSize);
  EXPECT_EQ((std::map<std::string, std::string>{{"pid", "1"}, {"\xe5\x90\x8d", "\xe5\x80\xbc"}}), info.Custom);
}

TEST(TaskInfo, FromADownloadTakesOnlyTitleFormatAndSize) {
  TaskInfo info;
  info.Custom = {{"old", "pair"}};
  tarvex::FromVekTask(ExportedTask(), ITS::TaskDownload, info);
  EXPECT_EQ(1, info.Type);
  EXPECT_EQ("\xe6\xa0\x87\xe9\xa2\x98", info.Extra.Title);
  EXPECT_EQ("x19", info.Extra.Format);
  EXPECT_EQ(5000000000LL, info.Extra.FileSize);
  EXPECT_TRUE(info.Extra.Dsacrip.empty());
  EXPECT_TRUE(info.Extra.Md5.empty());
  EXPECT_EQ(0, info.Extra.IsDelete);
  EXPECT_EQ(0, info.Extra.Quality);
  EXPECT_EQ(2u, info.Custom.size());  // emptied, then refilled
  EXPECT_EQ(0u, info.Custom.count("old"));
}

TEST(TaskInfo, ToADownloadSumsTheDurations) {
  TaskInfo info;
  info.ID = "d";
  info.Type = ITS::TaskDownload;
  info.PartNum = 3;
  info.Extra.Quality = 1;
  info.Extra.FileSize = 99;  // not used: the task's own size is reported
  info.Extra.Title = "\xe6\xa0\x87\xe9\xa2\x98";
  info.VideoList = {{30, "u0"}, {40, "u1"}, {50, "u2"}};
  ITS::VekTask task;
  // These two values must be replaced, not added to: the result is exactly 30, 40, 50 with the sum
  // 120.
  task.ExData.Durations = {1, 2};
  task.ExData.Dsacrip = L"kept";
  tarvex::ToVekTask(info, task);
  EXPECT_EQ(L"d", task.ID);
  EXPECT_EQ(1, task.Type);
  EXPECT_EQ(120, task.ExData.Duration);
  EXPECT_EQ((std::vector<int>{30, 40, 50}), task.ExData.Durations);
  EXPECT_EQ(-1, task.ExData.FileSize);  // never sized
  EXPECT_EQ(3, task.ExData.PartNum);
  EXPECT_EQ(1, task.ExData.Quality);
  EXPECT_EQ(L"\x6807\x9898", task.ExData.Title);
  EXPECT_EQ(L"kept", task.ExData.Dsacrip);
}

TEST(TaskInfo, UploadRoundTripThroughTheExportedRecord) {
  const ITS::VekTask original = ExportedTask();
  TaskInfo info;
  tarvex::FromVekTask(original, ITS::TaskUpload, info);
  ITS::VekTask back;
  tarvex::ToVekTask(info, back);
  // Walking the table means that a text added to it later is covered here without a change to the
  // test.
  for (const auto& text : tarvex::kExtraTexts)
    EXPECT_EQ(original.ExData.*text.exported, back.ExData.*text.exported) << text.name;
  EXPECT_TRUE(back.ExData.IsDelete);
  EXPECT_EQ(5000000000LL, back.ExData.FileSize);
  EXPECT_EQ(0, back.ExData.Quality);  // an upload's quality is not reported back
  EXPECT_EQ(original.Custom, back.Custom);
  EXPECT_EQ(original.LocalPath, back.LocalPath);
  EXPECT_EQ(0, back.Type);
}

// Records which handler each event reached.
class RecordingWatch : public tarvex::ITaskWatch {
 public:
  std::vector<std::string> calls;

// The handler's name is also turned into the recorded text. With override, a handler that is
// missing or renamed in the interface stops the build instead of going unrecorded.
#define RECORD(handler) \
  void handler(const char* id, void*) override { calls.push_back(std::string(#handler) + " " + id); }
  RECORD(OnTaskStart)
  RECORD(OnTaskEnd)
  RECORD(OnFileSize)
  RECORD(OnMd5Start)
  RECORD(OnMd5End)
  RECORD(OnMd5Prog)
  RECORD(OnRequestStart)
  RECORD(OnRequestEnd)
  RECORD(OnTransProg)
  RECORD(OnPartStart)
  RECORD(OnPartProg)
  RECORD(OnPartEnd)
#undef RECORD
};

TEST(TaskWatch, NotifyCallsTheHandlerOfEachEvent) {
  RecordingWatch watch;
  // The range goes one past each end on purpose. Fourteen calls give twelve entries, so -1 and 12
  // must reach no handler. The payload may be null because these handlers ignore it.
  for (int event = -1; event <= 12; ++event) watch.Notify(event, "T", nullptr);
  const std::vector<std::string> expected = {
      "OnTaskStart T", "OnTaskEnd T",      "OnFileSize T",   "OnMd5Start T",  "OnMd5End T",
      "OnMd5Prog T",   "OnRequestStart T", "OnRequestEnd T", "OnTransProg T", "OnPartStart T",
      "OnPartEnd T",   "OnPartProg T",  // event 10 ends a part, 11 is its progress
  };
  EXPECT_EQ(expected, watch.calls);
}

}  // namespace
