// TaskSave: the watcher that writes each task event's results into the
// task-history store, so that an interrupted task can be listed and resumed.
//
// Every handled event updates the stored record in memory (ModifyTask) and then
// its "Task" element in the file (UpdateTask), both with the same update mask:
//   0 start          Status (4)                                  0x1
//   1 end            Status (final)                              0x1
//   2 file size      FileSize, Extra.FileSize                    0x8
//   4 MD5 end        TotalMd5, Extra.Md5                         0x10
//   7 request end    upload: Prog, PartNum, PartSize, VideoList,
//                    VideoID                                     0x664
//                    download: Prog, PartNum, PartSize, VideoList,
//                    Extra title, format and quality             0x8264
//  10 part end       (good parts only) that part's mark in Prog,
//                    with PartNum and PartSize                   0x64
// The other events write nothing; AckSize and TimeUsed are never written.
//
// Between a task's start and end event the saver keeps a working record of the
// task (its sizes, its part plan and its progress text), so each update carries
// that task's own values.
//
// Thread safety: the handlers run on the executors' worker threads; each runs
// whole under the saver's lock (taken before the store's own lock).
#pragma once

#include "engine/task_history.h"
#include "engine/task_info.h"
#include "engine/task_watch.h"
#include "platform/win32/critical_section.h"

#include <map>
#include <string>

namespace tarvex {

// The update masks of the saved events.
enum SaveMask {
  SaveStatusMask = FieldStatus,
  SaveFileSizeMask = FieldFileSize,
  SaveMd5Mask = FieldTotalMd5,
  SaveUploadPlanMask = FieldProg | FieldPartNum | FieldPartSize | FieldVideoList | FieldVideoID,
  SaveDownloadPlanMask = FieldProg | FieldPartNum | FieldPartSize | FieldVideoList | FieldExtraResult,
  SavePartMask = FieldProg | FieldPartNum | FieldPartSize,
};

class TaskSave : public ITaskWatch {
 public:
  // store is not owned and must outlive the saver's last event.
  explicit TaskSave(TaskHistory* store);
  TaskSave(const TaskSave&) = delete;
  TaskSave& operator=(const TaskSave&) = delete;

  void OnTaskStart(const char* id, void* payload) override;
  void OnTaskEnd(const char* id, void* payload) override;
  void OnFileSize(const char* id, void* payload) override;
  void OnMd5Start(const char*, void*) override {}
  void OnMd5End(const char* id, void* payload) override;
  void OnMd5Prog(const char*, void*) override {}
  void OnRequestStart(const char*, void*) override {}
  void OnRequestEnd(const char* id, void* payload) override;
  void OnTransProg(const char*, void*) override {}
  void OnPartStart(const char*, void*) override {}
  void OnPartProg(const char*, void*) override {}
  void OnPartEnd(const char* id, void* payload) override;

 private:
  // The working record of a started task, or null when the task has none.
  TaskInfo* Working(const std::string& id);
  // Writes the fields of the mask from task to the list, then to the file.
  void Store(const std::string& id, const TaskInfo& task, int mask);

  platform::critical_section lock_;
  TaskHistory* const store_;
  std::map<std::string, TaskInfo> working_;  // by task ID, from start to end event
};

}  // namespace tarvex
