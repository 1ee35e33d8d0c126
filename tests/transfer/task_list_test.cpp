// qel::task and qel::task_list against a recording engine: the scheduler's
// transitions, step by step, with the running count and the engine calls each
// step makes.
#include "client/transfer/task_list.h"
#include "tests/transfer/recording_engine.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

using transfer_test::recording_engine;

namespace {

// One operation on the list and what must hold right after it.
struct step {
  std::string op;  // add, restore (a stopped task from the engine's list), start, stop,
                   // schedule, end, end_delete, max, contains
  std::wstring key;
  // The value run returns, with a bool converted to 0 or 1.
  int result;  // bool results 0/1; -1 for operations without one
  int running;
  // Exactly the engine calls made during this step, in order; an empty list demands that there
  // were none.
  std::vector<std::string> calls;
  int number = 0;  // for max
};

struct scenario {
  std::string name;
  std::vector<step> steps;
};

// ID and VideoID differ on purpose: the steps name a task by its VideoID, so a lookup by ID would
// find nothing.
ITS::VekTask record_of(const std::wstring& key) {
  ITS::VekTask record;
  record.ID = L"ID-" + key;
  record.VideoID = key;
  record.Type = ITS::TaskDownload;
  return record;
}

// Applies one step and returns its result. The operations without one fall through to -1, and so
// would a misspelt op, which then shows as a wrong result wherever 0 or 1 is expected.
int run(qel::task_list& tasks, recording_engine& engine, const step& s) {
  if (s.op == "add" || s.op == "restore") {
    // Both go through the same add; the initial state is the difference. A queued task may be
    // picked by schedule, a stopped one waits for start.
    const int state = s.op == "add" ? qel::task::queued : qel::task::stopped;
    return tasks.add(boost::make_shared<qel::task>(record_of(s.key), state, &engine));
  }
  if (s.op == "start") return tasks.start(s.key);
  if (s.op == "schedule") return tasks.schedule();
  if (s.op == "contains") return tasks.contains(s.key);
  if (s.op == "stop") tasks.stop(s.key);
  if (s.op == "end") tasks.end(s.key, false);
  // The flag makes the engine drop the task too: ending the running A this way gives "Stop:A" and
  // "Delete:A", while a plain end gives no engine call.
  if (s.op == "end_delete") tasks.end(s.key, true);
  if (s.op == "max") tasks.set_max_running(s.number);
  return -1;
}

// The first -1 is the missing result, the second leaves the running count unchecked.
step max_running(int number) { return step{"max", L"", -1, -1, {}, number}; }

}  // namespace

// Each scenario is a script whose steps build on one another. For the lowered maximum: three tasks
// run when it drops from 3 to 1, schedule returns 0 at counts 3, 2 and 1, and D starts once the
// count is 0. The first scenario sets no maximum and so relies on the default being two.
TEST(TaskList, Transitions) {
  const int same = -1;  // running count not checked
  const std::vector<scenario> scenarios = {
      {"A, B and C with two slots: C waits until A ends",
       {{"add", L"A", 1, 0, {}}, {"add", L"B", 1, 0, {}}, {"add", L"C", 1, 0, {}},
        {"start", L"A", 1, 1, {"Start:A"}}, {"start", L"B", 1, 2, {"Start:B"}}, {"start", L"C", 0, 2, {}},
        {"schedule", L"", 0, 2, {}},
        {"end", L"A", -1, 1, {}}, {"contains", L"A", 0, 1, {}},
        {"schedule", L"", 1, 2, {"Start:C"}}, {"schedule", L"", 0, 2, {}}}},
      {"an unknown key changes nothing",
       {{"add", L"A", 1, 0, {}}, {"start", L"X", 0, 0, {}}, {"stop", L"X", -1, 0, {}},
        {"end_delete", L"X", -1, 0, {}}, {"contains", L"A", 1, 0, {}}, {"schedule", L"", 1, 1, {"Start:A"}}}},
      {"ending a queued task leaves the count and the engine alone",
       {max_running(1), {"add", L"A", 1, 0, {}}, {"add", L"B", 1, 0, {}},
        {"start", L"A", 1, 1, {"Start:A"}}, {"start", L"B", 0, 1, {}},
        {"end", L"B", -1, 1, {}}, {"contains", L"B", 0, 1, {}}, {"schedule", L"", 0, 1, {}}}},
      {"a lower maximum stops nothing; nothing starts until the count is under it",
       {max_running(3), {"add", L"A", 1, 0, {}}, {"add", L"B", 1, 0, {}}, {"add", L"C", 1, 0, {}},
        {"start", L"A", 1, 1, {"Start:A"}}, {"start", L"B", 1, 2, {"Start:B"}}, {"start", L"C", 1, 3, {"Start:C"}},
        {"add", L"D", 1, 3, {}}, max_running(1), {"schedule", L"", 0, 3, {}},
        {"end", L"A", -1, 2, {}}, {"schedule", L"", 0, 2, {}},
        {"end", L"B", -1, 1, {}}, {"schedule", L"", 0, 1, {}},
        {"end", L"C", -1, 0, {}}, {"schedule", L"", 1, 1, {"Start:D"}}}},
      {"stopping: the count drops once; a stopped task is not scheduled, only started",
       {{"add", L"A", 1, 0, {}}, {"start", L"A", 1, 1, {"Start:A"}},
        {"stop", L"A", -1, 0, {"Stop:A"}}, {"stop", L"A", -1, 0, {}},
        {"schedule", L"", 0, 0, {}}, {"start", L"A", 1, 1, {"Start:A"}}}},
      {"stopping a queued task",
       {max_running(0), {"add", L"A", 1, 0, {}}, {"start", L"A", 0, 0, {}},
        {"stop", L"A", -1, 0, {"Stop:A"}}, max_running(1), {"schedule", L"", 0, 0, {}}}},
      {"tasks from the engine's list wait stopped until started",
       {{"restore", L"A", 1, 0, {}}, {"restore", L"B", 1, 0, {}}, {"schedule", L"", 0, 0, {}},
        {"start", L"B", 1, 1, {"Start:B"}}}},
      {"starting a started task again changes nothing",
       {max_running(1), {"add", L"A", 1, 0, {}}, {"start", L"A", 1, 1, {"Start:A"}},
        {"start", L"A", 1, 1, {}}, {"end", L"A", -1, 0, {}}, {"add", L"B", 1, 0, {}},
        {"schedule", L"", 1, 1, {"Start:B"}}}},
      {"a duplicate add changes nothing, and one end removes the key",
       {{"add", L"A", 1, 0, {}}, {"add", L"A", 0, 0, {}}, {"start", L"A", 1, 1, {"Start:A"}},
        {"end_delete", L"A", -1, 0, {"Stop:A", "Delete:A"}}, {"contains", L"A", 0, 0, {}}}},
      {"an empty list schedules nothing", {{"schedule", L"", 0, 0, {}}}},
  };
  for (const scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    // A new engine and list for each scenario, so nothing carries over. The engine is declared
    // first and outlives the tasks, which hold a plain pointer to it.
    recording_engine engine;
    qel::task_list tasks;
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
      const step& st = s.steps[i];
      SCOPED_TRACE("step " + std::to_string(i) + ": " + st.op);
      EXPECT_EQ(run(tasks, engine, st), st.result);
      if (st.running != same) {
        EXPECT_EQ(tasks.running_count(), st.running);
      }
      // Taking the calls also empties the record, so it has to happen at every step, or calls
      // would be charged to a later one.
      EXPECT_EQ(engine.take_calls(), st.calls);
    }
  }
}

TEST(Task, ForwardsToTheEngineByState) {
  recording_engine engine;
  qel::task download(record_of(L"D"), qel::task::queued, &engine);
  download.add(ITS::TaskDownload);
  // A type that is neither download nor upload reaches no engine call; the expected list below has
  // no entry for it.
  download.add(7);
  qel::task upload(record_of(L"U"), qel::task::stopped, &engine);
  // The argument decides, not the record: record_of marks this task as a download, yet
  // "AddUpload:U" is expected.
  upload.add(ITS::TaskUpload);
  EXPECT_EQ(engine.take_calls(), (std::vector<std::string>{"AddDownload:D", "AddUpload:U"}));
  EXPECT_EQ(download.state(), qel::task::queued);

  EXPECT_TRUE(download.start());
  // The repeated start returns false and sends nothing, so "Start:D" appears once below; the
  // repeated stop behaves alike.
  EXPECT_FALSE(download.start());
  EXPECT_EQ(download.state(), qel::task::started);
  EXPECT_TRUE(download.stop());
  EXPECT_FALSE(download.stop());
  EXPECT_EQ(download.state(), qel::task::stopped);
  // remove sends a stop before the delete even though the task is already stopped. That is the
  // second "Stop:D" in the list below; the first came from the successful stop.
  download.remove();
  EXPECT_EQ(download.state(), qel::task::stopped);
  EXPECT_EQ(engine.take_calls(), (std::vector<std::string>{"Start:D", "Stop:D", "Stop:D", "Delete:D"}));
  EXPECT_EQ(download.video_id(), L"D");
  EXPECT_EQ(download.record().ID, L"ID-D");
}
