// A store killed in the middle of a save leaves the old history file whole, or
// the new one: saves in a child process die by SIGKILL right before or right
// after their rename, and the parent reads what is left.
#include "engine/task_history.h"
#include "tests/engine/history_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

enum class Crash { never, before_rename, after_rename };
Crash crash = Crash::never;

}  // namespace

// Every rename of this program comes here: the file layer's rename of a saved
// file over the old one dies where the child asks it to.
extern "C" int rename(const char* from, const char* to) {
  if (crash == Crash::before_rename) ::kill(::getpid(), SIGKILL);
  const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
  if (crash == Crash::after_rename) ::kill(::getpid(), SIGKILL);
  return result;
}

namespace {

using qel_test::DownloadTask;
using qel_test::HistoryPath;
using qel_test::UploadTask;
using tarvex::TaskHistory;
using tarvex::TaskInfo;

// Loads the history in a child, which dies saving the update; true when it died so.
bool UpdateInAChildThatDies(Crash where, const TaskInfo& update) {
  const pid_t child = ::fork();
  if (child == 0) {
    TaskHistory store;
    if (store.Load(HistoryPath()) == 2) {
      crash = where;
      store.UpdateTask(update.ID, update, tarvex::FieldStatus);
    }
    ::_exit(0);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(HistoryCrash, AKilledSaveLeavesTheOldFileOrTheNewWhole) {
  TaskInfo update = DownloadTask("b");
  update.Status = 4;
  for (const Crash where : {Crash::before_rename, Crash::after_rename}) {
    SCOPED_TRACE(where == Crash::before_rename ? "before the rename" : "after the rename");
    TaskHistory store;
    qel_test::StoreTasks(store, {UploadTask("a"), DownloadTask("b")});
    const std::string old = qel_test::slurp(HistoryPath());
    ASSERT_TRUE(UpdateInAChildThatDies(where, update));
    const std::string left = qel_test::slurp(HistoryPath());

    ASSERT_TRUE(store.UpdateTask("b", update, tarvex::FieldStatus));  // the same save, whole
    const std::string saved = qel_test::slurp(HistoryPath());
    EXPECT_NE(old, saved);
    EXPECT_EQ(where == Crash::before_rename ? old : saved, left);
  }
}

}  // namespace
