// TaskExec: runs one task from its start to its end.
//
// The task manager makes one executor per started task (it keeps its own copy
// of the task), adds the engine's watchers and calls Start. From then on the
// executor drives the task through its stages on short-lived worker threads:
// an upload through its file check, whole-file MD5 (ThreadTotalMd5), request
// (ThreadUploadRequest) and part uploads (ThreadHttpUpload); a download
// through its request (ThreadDownloadRequest) and part downloads
// (ThreadHttpDownload). It keeps the table of the task's parts (at most
// Setting::ParallelParts moving at once), retries failed parts within the
// retry budget, sums the progress, decides the final Status and end text, and
// reports every step to its watchers as the numbered events of task_watch.h.
// Progress (event 8) is sent while a part streams and when a part has ended
// well, just before its event 10, so every part that moves is heard of.
// A task whose digest (upload) or part list (download) is stored resumes: the
// parts marked done in Prog are not moved again (a download part whose file
// is missing or empty is).
//
// Every task ends exactly once with event 1 (Status 0 success, 1 stopped,
// 2 failed; ErrorText the end text of a failure), after which IsRunning() is
// false. Stop() only asks: the end comes later, on a worker's thread.
//
// Threads and locks: Start, Stop and the queries run on the caller's thread;
// the handlers run on the worker threads, inside their Notify calls, under the
// executor's lock, and the watchers are called there, with the lock held. So a
// watcher must not wait for anything that needs the executor's lock (Stop,
// GetTask), and a caller must not call those while holding a lock that a
// watcher takes. GetId, IsRunning and GetStatus take no lock.
//
// Lifetime: workers are detached threads that delete themselves; each holds a
// ticket (task_worker.h) until it is gone. Destroying an executor stops a task
// still running and then waits until no worker can call it any more; it must
// therefore never be destroyed on one of its own workers' threads (that is,
// from inside a watcher's handler). Once IsRunning() is false the wait is
// short: the workers only unwind.
#pragma once

#include "engine/task_info.h"
#include "engine/task_watch.h"
#include "engine/task_worker.h"
#include "platform/win32/critical_section.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

class ThreadTotalMd5;
class ThreadTaskRequest;
class ThreadHttpTrans;

class TaskExec : public ITaskWatch {
 public:
  // Part states.
  enum PartState { PartStateDone = 0, PartStateStopped = 1, PartStateFailed = 2, PartStatePending = 3,
                   PartStateRunning = 4 };
  // End kinds: which text opens the end text of a failure.
  enum EndKind { EndSuccess = 0, EndRequestFailed = 1, EndTransferFailed = 2, EndFileError = 3,
                 EndStopped = 4 };

  explicit TaskExec(const TaskInfo& task);
  ~TaskExec() override;
  TaskExec(const TaskExec&) = delete;
  TaskExec& operator=(const TaskExec&) = delete;

  // Appends a watcher (null is ignored); called before Start.
  void AddWatcher(ITaskWatch* watcher);

  // Starts the task. 0 when an upload's file check failed (the task has
  // already ended, event 1 sent), otherwise 1. A second Start while the task
  // runs does nothing and returns 1.
  int Start();
  // Asks the running task to stop; returns 1 at once. The task then ends with
  // Status 1 (or as it would have, when its end was already on its way).
  int Stop();

  // Calls Notify of every watcher in the order they were added.
  void NotifyWatchers(int event, const char* id, void* payload);

  const std::string& GetId() const { return id_; }
  // Set by Start, cleared once event 1 has reached every watcher.
  bool IsRunning() const { return running_; }
  // The task's Status (3 before Start, 4 while running, then 0, 1 or 2).
  int GetStatus() const { return status_; }
  // A copy of the task, ErrorText included.
  TaskInfo GetTask() const;

  // The part plan of an upload from its FileSize and the settings' PartSize
  // and PartLimit: PartNum and PartSize.
  static void SplitParts(TaskInfo& task);
  // The text of an end kind ("未知错误" for any other number).
  static const char* EndText(int kind);
  // A download part's file: LocalPath + ID + "_" + index.
  static std::string PartFileName(const TaskInfo& task, int index);

  void OnTaskStart(const char* id, void* payload) override;
  void OnTaskEnd(const char* id, void* payload) override;
  void OnFileSize(const char* id, void* payload) override;
  void OnMd5Start(const char* id, void* payload) override;
  void OnMd5End(const char* id, void* payload) override;
  void OnMd5Prog(const char* id, void* payload) override;
  void OnRequestStart(const char* id, void* payload) override;
  void OnRequestEnd(const char* id, void* payload) override;
  void OnTransProg(const char* id, void* payload) override;
  void OnPartStart(const char* id, void* payload) override;
  void OnPartProg(const char* id, void* payload) override;
  void OnPartEnd(const char* id, void* payload) override;

 private:
  using Guard = std::lock_guard<platform::critical_section>;
  // What StartNextPart did.
  enum NextPart { NoneLeft = 0, NoneStartable = 3, PartStarted = 4, StartFailed = -1 };

  int StartUpload();
  void StartDownload();
  void BuildPartTable();
  void StartParts();
  int StartNextPart();
  // After a part end that started nothing: ends the task when no part runs.
  void EndIfIdle(const std::string& detail);
  void SetEndText(int kind, const std::string& detail);
  // AckSize = the bytes counted for every part.
  void SumAckSize();
  // Ends the task with this Status (once): log line, event 1, running cleared.
  void EndTask(int status);
  void SetStatus(int status);
  // Launches a worker holding one of the executor's tickets; false (the
  // worker deleted) when its thread could not be made.
  bool Launch(TaskWorker* worker);
  void LaunchMd5();
  void LaunchRequest(ThreadTaskRequest* worker);
  bool AnyPartRunning() const;
  bool AllPartsDone() const;
  PartInfo MakePartInfo(int index) const;

  mutable platform::critical_section lock_;
  TaskInfo task_;
  const std::string id_;
  std::vector<ITaskWatch*> watchers_;
  ThreadTotalMd5* md5Worker_ = nullptr;
  ThreadTaskRequest* requestWorker_ = nullptr;
  std::vector<ThreadHttpTrans*> partWorkers_;
  std::vector<int> partStates_;
  std::vector<std::int64_t> partBytes_;
  std::string launchError_;  // why the last part worker could not be started
  int endKind_ = EndSuccess;
  int retries_ = 0;
  bool stop_ = false;
  bool ended_ = false;
  std::atomic<bool> running_{false};
  std::atomic<int> status_;
  WorkerTally workers_;
};

}  // namespace tarvex
