/*
 * Keeps started tasks as a list of runs: StartTask adds one, its executor's end event marks it
 * ended through OnTaskEnd, and a later StartTask or the destructor takes it out. Stop calls share
 * ownership of the runs they copied under the lock, so a run outlives its removal from the list
 * while they wait on it.
 */
#include "engine/task_manage.h"

#include "engine/log.h"
#include "engine/task_exec.h"
#include "platform/win32/event.h"

#include <mutex>

namespace tarvex {

using Guard = std::lock_guard<platform::critical_section>;

// One start of a task.
struct TaskManage::TaskRun {
  explicit TaskRun(const TaskInfo& task) : id(task.ID), exec(new TaskExec(task)) {}

  const std::string id;
  const std::unique_ptr<TaskExec> exec;
  std::mutex gate;  // held by StartTask around Start, and around every Stop
  platform::event endedEvent{platform::event::manual_reset};
  bool ended = false;  // under the manager's lock
};

TaskManage::TaskManage() = default;

TaskManage::~TaskManage() {
  // Must come before the swap: OnTaskEnd finds a run through runs_, so with the list already
  // emptied no endedEvent would be set.
  StopAll();
  std::list<std::shared_ptr<TaskRun>> runs;
  {
    Guard guard(lock_);
    runs.swap(runs_);
  }
  runs.clear();  // each executor waits for its workers to be gone
}

void TaskManage::AddWatcher(ITaskWatch* watcher) {
  if (watcher) watchers_.push_back(watcher);
}

int TaskManage::StartTask(const TaskInfo& task) {
  auto run = std::make_shared<TaskRun>(task);
  for (ITaskWatch* watcher : watchers_) run->exec->AddWatcher(watcher);
  run->exec->AddWatcher(this);
  // Taken before the run is listed, so a stopper that finds it there blocks until Start has
  // returned.
  std::unique_lock<std::mutex> gate(run->gate);  // no Stop before Start

  std::list<std::shared_ptr<TaskRun>> finished;
  {
    Guard guard(lock_);
    for (auto it = runs_.begin(); it != runs_.end();) {
      auto next = std::next(it);
      if ((*it)->ended && !(*it)->exec->IsRunning()) finished.splice(finished.end(), runs_, it);
      it = next;
    }
    for (const auto& other : runs_) {
      if (other->id == task.ID && !other->ended) {
        Log::Instance().Print(Log::Warn, "%s is still running: not started again", task.ID.c_str());
        return 0;  // finished executors and the unused one go outside the lock
      }
    }
    runs_.push_back(run);
  }
  finished.clear();

  run->exec->Start();
  return 1;
}

TaskManage::Runs TaskManage::Unended(const std::string* id) {
  Guard guard(lock_);
  Runs found;
  for (const auto& run : runs_)
    if (!run->ended && (!id || run->id == *id)) found.push_back(run);
  return found;
}

// Two passes: every run is asked to stop before the first wait, so they wind down side by side.
void TaskManage::StopAndWait(const Runs& runs) {
  for (const auto& run : runs) {
    std::lock_guard<std::mutex> gate(run->gate);
    run->exec->Stop();
  }
  for (const auto& run : runs) run->endedEvent.wait();
}

int TaskManage::StopTask(const std::string& id) {
  StopAndWait(Unended(&id));
  return 1;
}

int TaskManage::StopAll() {
  StopAndWait(Unended(nullptr));
  return 1;
}

void TaskManage::OnTaskEnd(const char* id, void*) {
  if (!id) return;
  Guard guard(lock_);
  for (const auto& run : runs_) {
    // An ID can be listed twice, since an ended run whose executor is still running stays listed
    // without blocking a restart. The ended test then skips the old run and marks the new one.
    if (run->id == id && !run->ended) {
      run->ended = true;
      run->endedEvent.set();
      return;
    }
  }
}

}  // namespace tarvex
