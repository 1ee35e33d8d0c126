// TaskManage: starts one executor per started task, hands it the engine's
// watchers, and stops tasks, waiting until they have ended.
//
// Each start is a run: its executor, an "ended" event (made before the
// executor starts, set when the run's end event reaches the manager, the last
// watcher of every executor) and a gate that orders the executor's Start
// before any Stop. StopTask asks the run of the ID to stop and returns once its
// end event has been dispatched to every watcher; the relay may still hold the
// end report in its queue. A task has at most one run at a time: a start of a
// task whose run has not ended is refused.
//
// An ended executor stays until the next StartTask (of any task) or the
// manager's destruction, and is destroyed then, outside the manager's lock:
// its destructor waits until no worker of it can call it any more.
//
// Thread safety: StartTask, StopTask and StopAll may be called from any thread
// but an executor's worker thread (so never from inside a watcher's handler).
// The manager's lock is held only to change or copy its lists, never while it
// calls an executor or waits, since executors call the manager under their own
// lock. Lock order: a run's gate, then the executor's lock, then the manager's.
// AddWatcher is for the engine object before tasks run.
#pragma once

#include "engine/task_info.h"
#include "engine/task_watch.h"
#include "platform/win32/critical_section.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace tarvex {

class TaskManage : public ITaskWatch {
 public:
  TaskManage();
  // Stops every running task, then destroys every executor.
  ~TaskManage() override;
  TaskManage(const TaskManage&) = delete;
  TaskManage& operator=(const TaskManage&) = delete;

  // Appends a watcher that every later executor is given (null is ignored).
  void AddWatcher(ITaskWatch* watcher);

  // Starts a run of the task (the executor keeps its own copy). 1 started; 0
  // refused, when a run of the same ID has not ended yet.
  int StartTask(const TaskInfo& task);
  // Stops the run of the ID and returns once it has ended; at once when there
  // is none. Returns 1.
  int StopTask(const std::string& id);
  // Stops every run that has not ended, and returns once all have. Returns 1.
  int StopAll();

  // The end of a run: marks it ended and wakes its stoppers.
  void OnTaskEnd(const char* id, void* payload) override;

  void OnTaskStart(const char*, void*) override {}
  void OnFileSize(const char*, void*) override {}
  void OnMd5Start(const char*, void*) override {}
  void OnMd5End(const char*, void*) override {}
  void OnMd5Prog(const char*, void*) override {}
  void OnRequestStart(const char*, void*) override {}
  void OnRequestEnd(const char*, void*) override {}
  void OnTransProg(const char*, void*) override {}
  void OnPartStart(const char*, void*) override {}
  void OnPartProg(const char*, void*) override {}
  void OnPartEnd(const char*, void*) override {}

 private:
  struct TaskRun;
  using Runs = std::vector<std::shared_ptr<TaskRun>>;

  // The runs that have not ended, of one ID (or of all when id is null).
  Runs Unended(const std::string* id);
  // Stops the runs and waits for their ends.
  static void StopAndWait(const Runs& runs);

  platform::critical_section lock_;  // guards runs_ and each run's ended flag
  std::list<std::shared_ptr<TaskRun>> runs_;  // in start order
  std::vector<ITaskWatch*> watchers_;
};

}  // namespace tarvex
