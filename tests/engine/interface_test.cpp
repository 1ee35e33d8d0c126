// The interface header compiled as the client compiles it, linked against the
// shared library.
#include "engine/include/its.h"

#include <gtest/gtest.h>

namespace {

// Callers may leave fields unset, so each record's own initial values matter; Reserved8 and
// Reserved9 are the ones here that don't start at zero.
TEST(EngineInterface, RecordDefaults) {
  const ITS::VekTaskConfig config;
  EXPECT_TRUE(config.ServerUrl.empty());
  EXPECT_EQ(0, config.Reserved7);
  EXPECT_EQ(1, config.Reserved8);
  EXPECT_EQ(1000, config.Reserved9);
  EXPECT_EQ(0, config.Timeout);
  EXPECT_EQ(0, config.ParallelParts);
  EXPECT_EQ(0, config.PartSize);

  const ITS::VekTask task;
  EXPECT_EQ(0, task.Type);
  EXPECT_FALSE(task.ExData.IsDelete);
  EXPECT_EQ(0, task.ExData.FileSize);
  EXPECT_TRUE(task.ExData.Durations.empty());
  EXPECT_TRUE(task.Custom.empty());

  const ITS::VekTaskProg prog;
  EXPECT_EQ(0, prog.Percent);
  EXPECT_EQ(0, prog.Speed);
  EXPECT_EQ(0, ITS::VekTaskResult().Result);
  EXPECT_EQ(0, ITS::VekTaskStatus().Kind);
}

// Goes through the copy constructor and the assignment operator separately, because either could
// miss a field on its own. The task nested in the status must be copied along with its map and
// vector.
TEST(EngineInterface, RecordsCopyEveryField) {
  ITS::VekTask task;
  task.ID = L"id";
  task.Gsid = L"g";
  task.Type = 1;
  task.ExData.Dsacrip = L"\x6587\x672c";
  task.ExData.Durations = {30, 40};
  // 1LL << 40 doesn't fit in 32 bits; a size cut to 32 bits on the way would read as 0.
  task.ExData.FileSize = 1LL << 40;
  task.Custom[L"pid"] = L"7";

  ITS::VekTaskStatus status;
  status.Task = task;
  status.Text = L"text";
  status.Kind = ITS::StatusRequestAnswered;
  const ITS::VekTaskStatus copy(status);
  ITS::VekTaskStatus assigned;
  assigned = copy;
  for (const ITS::VekTaskStatus* s : {&copy, static_cast<const ITS::VekTaskStatus*>(&assigned)}) {
    EXPECT_EQ(L"id", s->Task.ID);
    EXPECT_EQ(L"g", s->Task.Gsid);
    EXPECT_EQ(1, s->Task.Type);
    EXPECT_EQ(L"\x6587\x672c", s->Task.ExData.Dsacrip);
    EXPECT_EQ((std::vector<int>{30, 40}), s->Task.ExData.Durations);
    EXPECT_EQ(1LL << 40, s->Task.ExData.FileSize);
    EXPECT_EQ(L"7", s->Task.Custom.at(L"pid"));
    EXPECT_EQ(L"text", s->Text);
    // The plain number pins the value of StatusRequestAnswered, so renumbering the constants fails
    // here.
    EXPECT_EQ(6, s->Kind);
  }

  ITS::VekTaskResult result;
  result.Task = task;
  result.Result = ITS::ResultFailed;
  result.Text = L"e";
  ITS::VekTaskResult other;
  other = result;
  EXPECT_EQ(L"id", other.Task.ID);
  // ResultFailed is pinned to 2 in the same way.
  EXPECT_EQ(2, other.Result);
  EXPECT_EQ(L"e", other.Text);
}

// The client implements the callback interface over the library's base class.
class RecordingCallBack : public ITS::IVekTaskCallBack {
 public:
  // Stores a copy, so the record stays usable after the caller's argument is gone.
  void VekTaskEndHandler(const ITS::VekTaskResult& result) override { ends.push_back(result); }
  void VekTaskProgHandler(const ITS::VekTaskProg& prog) override { progs.push_back(prog); }
  void VekTaskStatusHandler(const ITS::VekTaskStatus& status) override { kinds.push_back(status.Kind); }

  std::vector<ITS::VekTaskResult> ends;
  std::vector<ITS::VekTaskProg> progs;
  std::vector<int> kinds;
};

TEST(EngineInterface, CallBackDispatchesThroughItsSlots) {
  RecordingCallBack recorder;
  // Calling through a reference to the base makes each call a virtual one, as the library would
  // make it.
  ITS::IVekTaskCallBack& callback = recorder;
  ITS::VekTaskProg prog;
  prog.Percent = 10000;
  callback.VekTaskProgHandler(prog);
  ITS::VekTaskStatus status;
  status.Kind = ITS::StatusPartEnd;
  callback.VekTaskStatusHandler(status);
  callback.VekTaskEndHandler(ITS::VekTaskResult());
  ASSERT_EQ(1u, recorder.progs.size());
  EXPECT_EQ(10000, recorder.progs[0].Percent);
  // The braces give a vector with the single element 8, the value of StatusPartEnd, not eight
  // zeros.
  EXPECT_EQ(std::vector<int>{8}, recorder.kinds);
  EXPECT_EQ(1u, recorder.ends.size());
}

}  // namespace
