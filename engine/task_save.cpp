/*
 * Turns a task's events into partial updates of its stored history. The start event's copy of the
 * task becomes the working record; the size, digest, request and part handlers change it and store
 * it under a mask naming the fields to write, and do nothing when the ID has no record.
 */
#include "engine/task_save.h"

#include <cstdint>
#include <mutex>

namespace tarvex {

using Guard = std::lock_guard<platform::critical_section>;

TaskSave::TaskSave(TaskHistory* store) : store_(store) {}

// Call with lock_ held and drop the pointer before releasing it: it points into working_, from
// which OnTaskEnd erases.
TaskInfo* TaskSave::Working(const std::string& id) {
  const auto found = working_.find(id);
  return found == working_.end() ? nullptr : &found->second;
}

void TaskSave::Store(const std::string& id, const TaskInfo& task, int mask) {
  if (!store_) return;
  store_->ModifyTask(id, task, mask);
  store_->UpdateTask(id, task, mask);
}

void TaskSave::OnTaskStart(const char* id, void* payload) {
  if (!id || !payload) return;
  Guard guard(lock_);
  // A fresh record per run: the progress text starts empty and comes with the
  // request end.
  TaskInfo& task = working_[id] = *static_cast<const TaskInfo*>(payload);
  task.Status = StatusRunning;
  // Clears the working copy only; the mask below covers just the status.
  task.Prog.clear();
  Store(id, task, SaveStatusMask);
}

void TaskSave::OnTaskEnd(const char* id, void* payload) {
  if (!id || !payload) return;
  Guard guard(lock_);
  // Written from the payload, not the working record, whose Status is still StatusRunning; so this
  // also works without a record.
  Store(id, *static_cast<const TaskInfo*>(payload), SaveStatusMask);
  working_.erase(id);
}

void TaskSave::OnFileSize(const char* id, void* payload) {
  if (!id || !payload) return;
  Guard guard(lock_);
  TaskInfo* task = Working(id);
  if (!task) return;
  task->FileSize = task->Extra.FileSize = *static_cast<const std::int64_t*>(payload);
  Store(id, *task, SaveFileSizeMask);
}

void TaskSave::OnMd5End(const char* id, void* payload) {
  if (!id || !payload) return;  // no digest: the task ends as a file error
  Guard guard(lock_);
  TaskInfo* task = Working(id);
  if (!task) return;
  task->TotalMd5 = task->Extra.Md5 = static_cast<const char*>(payload);
  Store(id, *task, SaveMd5Mask);
}

void TaskSave::OnRequestEnd(const char* id, void* payload) {
  if (!id || !payload) return;
  Guard guard(lock_);
  TaskInfo* task = Working(id);
  if (!task) return;
  const TaskInfo& plan = *static_cast<const TaskInfo*>(payload);
  task->Type = plan.Type;
  task->PartNum = plan.PartNum;
  task->PartSize = plan.PartSize;
  task->Prog = plan.Prog;
  task->VideoID = plan.VideoID;
  task->VideoList = plan.VideoList;
  if (plan.Type == ITS::TaskDownload) {
    task->Extra.Quality = plan.Extra.Quality;
    task->Extra.Format = plan.Extra.Format;
    task->Extra.Title = plan.Extra.Title;
  }
  // VideoID is copied for both kinds, but only the upload mask includes it; the download mask has
  // the Extra result fields instead.
  Store(id, *task, plan.Type == ITS::TaskDownload ? SaveDownloadPlanMask : SaveUploadPlanMask);
}

void TaskSave::OnPartEnd(const char* id, void* payload) {
  if (!id || !payload) return;
  const PartInfo& part = *static_cast<const PartInfo*>(payload);
  if (part.result != PartDone) return;  // a failed, stopped or retried part changes nothing
  Guard guard(lock_);
  TaskInfo* task = Working(id);
  // Prog is empty until the request end, so earlier part ends are dropped here. With Prog "000",
  // index 1 gives "010" and index 3 is ignored.
  if (!task || part.index < 0 || static_cast<std::size_t>(part.index) >= task->Prog.size()) return;
  task->Prog[part.index] = '1';
  Store(id, *task, SavePartMask);
}

}  // namespace tarvex
