/*
 * Runs one upload or download as a chain of workers that report back through the On... handlers,
 * which start the next step. An upload goes from the file check to the MD5 worker (skipped when a
 * digest is stored), the request and then the parts; a download begins at the request, or at the
 * parts when VideoList already matches the plan. Handlers and public calls share task_ and the
 * part table under lock_, which is taken again by a thread that holds it, so it has to be
 * recursive. EndTask closes a run once, whichever path gets there first.
 */
#include "engine/task_exec.h"

#include "engine/log.h"
#include "engine/setting.h"
#include "engine/text.h"
#include "engine/thread_download_request.h"
#include "engine/thread_http_download.h"
#include "engine/thread_http_upload.h"
#include "engine/thread_total_md5.h"
#include "engine/thread_upload_request.h"
#include "platform/win32/file.h"

#include <algorithm>

namespace tarvex {

namespace {

const char kEmptyFile[] = "不能上传空文件";

}  // namespace

TaskExec::TaskExec(const TaskInfo& task) : task_(task), id_(task.ID), status_(task.Status) {}

TaskExec::~TaskExec() {
  {
    Guard guard(lock_);
    if (running_) Stop();
  }
  // Waits with the lock released: the workers' last handlers need it to finish, and holding it
  // here would deadlock.
  workers_.WaitUntilNone();
}

void TaskExec::AddWatcher(ITaskWatch* watcher) {
  if (!watcher) return;
  Guard guard(lock_);
  watchers_.push_back(watcher);
}

void TaskExec::NotifyWatchers(int event, const char* id, void* payload) {
  // Watchers are called with lock_ held, in the order they were added, so a slow one holds up the
  // workers' handlers and Stop().
  for (ITaskWatch* watcher : watchers_) watcher->Notify(event, id, payload);
}

TaskInfo TaskExec::GetTask() const {
  Guard guard(lock_);
  TaskInfo copy = task_;
  copy.ErrorText = task_.ErrorText;
  return copy;
}

const char* TaskExec::EndText(int kind) {
  switch (kind) {
    case EndSuccess: return "任务成功";
    case EndRequestFailed: return "任务请求失败";
    case EndTransferFailed: return "文件传输失败";
    case EndFileError: return "文件错误";
    case EndStopped: return "任务停止";
    default: return "未知错误";
  }
}

std::string TaskExec::PartFileName(const TaskInfo& task, int index) {
  // LocalPath is a plain prefix here, with no separator added: "D:\v\" with ID "a1" and index 3
  // gives "D:\v\a1_3".
  return task.LocalPath + task.ID + "_" + std::to_string(index);
}

void TaskExec::SplitParts(TaskInfo& task) {
  const Setting& setting = Setting::Instance();
  const std::int64_t size = task.FileSize;
  // The fallback keeps a zero or negative setting out of the divisions below; the test for limit >
  // 1 does the same for limit - 1.
  const std::int64_t partSize = setting.PartSize > 0 ? setting.PartSize : 20000000;
  const std::int64_t limit = setting.PartLimit;
  const std::int64_t whole = size / partSize;
  if (limit > 1 && whole > limit) {
    // Bigger parts, so that there are at most limit of them; the last holds
    // the remainder.
    task.PartSize = size / (limit - 1);
    // With a limit of 50 and parts of 20000000, a file of 1050000000 bytes has 52 whole parts. It
    // gets 49 parts of 21428571 bytes and a 50th with the remaining 21.
    task.PartNum = static_cast<int>(limit - 1) + (size % (limit - 1) != 0 ? 1 : 0);
  } else {
    task.PartSize = partSize;
    // 45000000 bytes in parts of 20000000 give two whole parts and a third of 5000000.
    task.PartNum = static_cast<int>(whole) + (size % partSize != 0 ? 1 : 0);
  }
}

void TaskExec::SetStatus(int status) {
  // The status is held twice, so changes go through here to keep the two equal.
  task_.Status = status;
  status_ = status;
}

// ---- start and stop ----------------------------------------------------------

int TaskExec::Start() {
  Guard guard(lock_);
  // A second Start() during a run changes nothing and still returns 1.
  if (running_) return 1;
  SetStatus(StatusRunning);
  retries_ = Setting::Instance().Retries;
  endKind_ = EndSuccess;
  stop_ = false;
  // Has to be cleared before anything can fail below: with ended_ left over from the last run,
  // EndTask would return at once and running_ would stay set.
  ended_ = false;
  running_ = true;
  OnTaskStart(id_.c_str(), &task_);
  if (task_.Type == ITS::TaskUpload) return StartUpload();
  StartDownload();
  return 1;
}

int TaskExec::StartUpload() {
  platform::file file;
  // Both a failed open and a failed size query end up as a negative size.
  const std::int64_t size = file.open_for_reading(task_.LocalPath) ? file.size() : -1;
  if (size < 0) {
    task_.ErrorText = std::string(EndText(EndFileError)) + " - " + GetLastErrorText();
    EndTask(StatusFailed);
    return 0;
  }
  file.close();
  if (size == 0) {
    task_.ErrorText = std::string(EndText(EndFileError)) + " - " + kEmptyFile;
    EndTask(StatusFailed);
    return 0;
  }
  // -1 stands for a size not yet known, so a first run is not taken for a changed file.
  if (task_.FileSize != -1 && task_.FileSize != size) {
    // The file changed: its digest, its plan and what the site holds of the
    // old file are worth nothing.
    task_.TotalMd5.clear();
    task_.Prog.clear();
    task_.VideoList.clear();
    task_.PartNum = 0;
  }
  task_.FileSize = task_.Extra.FileSize = size;
  std::int64_t announced = size;
  OnFileSize(id_.c_str(), &announced);

  // An empty digest leads through the MD5 worker, whose end plans the parts and launches the
  // request. With a stored one, the plan must be settled here, because the request worker is
  // handed task_ when it is made.
  if (!task_.TotalMd5.empty()) {
    // A stored plan that does not cover the file is planned again.
    if (task_.PartNum <= 0 || task_.PartSize <= 0 || task_.PartNum * task_.PartSize < size) SplitParts(task_);
    LaunchRequest(new ThreadUploadRequest(task_, this));
  } else {
    LaunchMd5();
  }
  return 1;
}

void TaskExec::StartDownload() {
  if (!task_.VideoList.empty() && static_cast<int>(task_.VideoList.size()) == task_.PartNum) {
    // The request succeeded in a former run: straight to the parts.
    BuildPartTable();
    // Sent although no request was made: TaskCallback passes on no progress until it has seen a
    // run's request end. The part table comes first, so that AckSize already counts the parts done
    // before.
    NotifyWatchers(EventRequestEnd, id_.c_str(), &task_);
    StartParts();
    return;
  }
  LaunchRequest(new ThreadDownloadRequest(task_, this));
}

int TaskExec::Stop() {
  Guard guard(lock_);
  // Only asks for the stop. The task ends later, in the end handler of the last worker, which sees
  // stop_ and reports StatusStopped unless all parts were done.
  stop_ = true;
  // The end handlers clear these pointers under the same lock, so a worker that has reported its
  // end is not reached from here.
  if (md5Worker_) {
    md5Worker_->Delete();
  } else if (requestWorker_) {
    requestWorker_->Stop();
  } else {
    for (std::size_t i = 0; i < partStates_.size(); ++i) {
      if (partStates_[i] == PartStateRunning) partWorkers_[i]->Stop();
    }
  }
  return 1;
}

bool TaskExec::Launch(TaskWorker* worker) {
  // The ticket is issued before the thread exists, so the destructor's wait counts the worker from
  // its first moment.
  worker->HoldTicket(workers_.Issue());
  if (worker->Create() != 0) {
    delete worker;  // its thread never came to be: the object is ours
    return false;
  }
  worker->Run();
  return true;
}

void TaskExec::LaunchMd5() {
  ThreadTotalMd5* worker = new ThreadTotalMd5(task_.LocalPath, id_, this);
  md5Worker_ = worker;
  if (Launch(worker)) return;
  md5Worker_ = nullptr;
  // -1 is no end kind; it picks EndText's default, the unknown error.
  task_.ErrorText = std::string(EndText(-1)) + " - " + GetLastErrorText();
  EndTask(StatusFailed);
}

void TaskExec::LaunchRequest(ThreadTaskRequest* worker) {
  requestWorker_ = worker;
  if (Launch(worker)) return;
  requestWorker_ = nullptr;
  task_.ErrorText = std::string(EndText(EndRequestFailed)) + " - " + GetLastErrorText();
  EndTask(StatusFailed);
}

// ---- the part table ----------------------------------------------------------

void TaskExec::BuildPartTable() {
  const std::size_t count = static_cast<std::size_t>(std::max(task_.PartNum, 0));
  // Prog has one character per part, '1' for done. A string of another length belongs to a
  // different plan, so all parts start over.
  if (task_.Prog.size() != count) task_.Prog.assign(count, '0');
  task_.AckSize = 0;
  partStates_.assign(count, PartStatePending);
  partWorkers_.assign(count, nullptr);
  partBytes_.assign(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    if (task_.Prog[i] != '1') continue;
    std::int64_t bytes = 0;
    if (task_.Type == ITS::TaskUpload) {
      const std::int64_t offset = static_cast<std::int64_t>(i) * task_.PartSize;
      // The last part may be short: part 2 of a 45000000-byte file in parts of 20000000 starts at
      // 40000000 and counts 5000000. The lower bound of 0 covers an offset beyond the file's end.
      bytes = std::max<std::int64_t>(std::min(task_.FileSize - offset, task_.PartSize), 0);
    } else {
      platform::file part;
      // A download's part has no planned length, so the size of its file on disk is what counts.
      if (part.open_for_reading(PartFileName(task_, static_cast<int>(i)))) bytes = std::max<std::int64_t>(part.size(), 0);
    }
    if (task_.Type != ITS::TaskUpload && bytes == 0) {
      task_.Prog[i] = '0';  // its file is gone: fetched again
      continue;
    }
    partStates_[i] = PartStateDone;
    partBytes_[i] = bytes;
    task_.AckSize += bytes;
  }
}

PartInfo TaskExec::MakePartInfo(int index) const {
  PartInfo part;
  part.index = index;
  // An upload's parts are stretches of one file; a download's parts are files of their own, whose
  // length is taken from the worker's report in OnPartEnd.
  if (task_.Type == ITS::TaskUpload) {
    part.path = task_.LocalPath;
    part.offset = static_cast<std::int64_t>(index) * task_.PartSize;
    part.length = std::min(task_.FileSize - part.offset, task_.PartSize);
  } else {
    part.path = PartFileName(task_, index);
    part.offset = 0;
    part.length = 0;
  }
  return part;
}

bool TaskExec::AnyPartRunning() const {
  return std::find(partStates_.begin(), partStates_.end(), PartStateRunning) != partStates_.end();
}

bool TaskExec::AllPartsDone() const {
  return std::all_of(partStates_.begin(), partStates_.end(), [](int state) { return state == PartStateDone; });
}

void TaskExec::StartParts() {
  const int parallel = std::max(Setting::Instance().ParallelParts, 1);
  for (int i = 0; i < parallel && i < task_.PartNum; ++i) {
    const int started = StartNextPart();
    // Can come up on the first pass, when a resumed task has all its parts done already.
    if (started == NoneLeft) {
      task_.ErrorText.clear();
      EndTask(StatusSuccess);
      return;
    }
    if (started != PartStarted) break;
  }
  // Does nothing while a part runs; it matters when the first launch failed and no worker is left
  // to end the task.
  EndIfIdle(launchError_);
}

int TaskExec::StartNextPart() {
  // Failed and stopped parts qualify too, lowest index first. If part 0 fails for good while part
  // 1 runs, part 1's success starts part 0 again.
  const auto next = std::find_if(partStates_.begin(), partStates_.end(),
                                 [](int state) { return state != PartStateDone && state != PartStateRunning; });
  if (next == partStates_.end() || stop_) return AllPartsDone() ? NoneLeft : NoneStartable;

  const int index = static_cast<int>(next - partStates_.begin());
  ThreadHttpTrans* worker = nullptr;
  const ClientOptions options = ClientOptions::FromSettings(1);
  if (task_.Type == ITS::TaskUpload) {
    worker = new ThreadHttpUpload(MakePartInfo(index), task_, this, options);
  } else {
    worker = new ThreadHttpDownload(MakePartInfo(index), task_, this, options);
  }
  if (!Launch(worker)) {
    launchError_ = GetLastErrorText();
    partWorkers_[index] = nullptr;
    partStates_[index] = PartStateFailed;
    endKind_ = EndTransferFailed;
    return StartFailed;
  }
  // The new thread may be running already, but its handlers wait for the lock held here, so they
  // find the table filled in.
  partWorkers_[index] = worker;
  partStates_[index] = PartStateRunning;
  return PartStarted;
}

void TaskExec::SumAckSize() {
  // Summed afresh rather than by increments, so a part that starts over at 0 is not counted twice.
  task_.AckSize = 0;
  for (const std::int64_t bytes : partBytes_) task_.AckSize += bytes;
}

void TaskExec::SetEndText(int kind, const std::string& detail) {
  task_.ErrorText = std::string(EndText(kind)) + " - " + detail;
}

void TaskExec::EndIfIdle(const std::string& detail) {
  // While other parts run, the task stays open; the last of them to end comes back here.
  if (ended_ || AnyPartRunning()) return;
  // Tested before stop_, so a stop that comes after the last part is done still ends in success.
  if (AllPartsDone()) {
    task_.ErrorText.clear();
    EndTask(StatusSuccess);
    return;
  }
  // endKind_ holds the kind of the latest failure, while the status depends on stop_ alone.
  SetEndText(endKind_, detail);
  EndTask(stop_ ? StatusStopped : StatusFailed);
}

void TaskExec::EndTask(int status) {
  if (ended_) return;
  ended_ = true;
  // Set before the event goes out, since the watchers read the status from task_.
  SetStatus(status);
  OnTaskEnd(id_.c_str(), &task_);
}

// ---- handlers ----------------------------------------------------------------

void TaskExec::OnTaskStart(const char* id, void* payload) {
  Log::Instance().Print(Log::Info, "%s start \"%s\"", id, task_.LocalPath.c_str());
  NotifyWatchers(EventTaskStart, id, payload);
}

void TaskExec::OnTaskEnd(const char* id, void* payload) {
  Guard guard(lock_);
  Log::Instance().Print(Log::Info, "%s end %d %s", id, task_.Status,
                        task_.Status == StatusSuccess ? "" : task_.ErrorText.c_str());
  NotifyWatchers(EventTaskEnd, id, payload);
  // Cleared after the watchers have heard of the end, so the next run's start event cannot
  // overtake it: Start() returns early while this is set.
  running_ = false;
}

void TaskExec::OnFileSize(const char* id, void* payload) {
  Guard guard(lock_);
  const std::int64_t size = *static_cast<const std::int64_t*>(payload);
  Log::Instance().Print(Log::Info, "%s file size %lld", id, static_cast<long long>(size));
  NotifyWatchers(EventFileSize, id, payload);
}

void TaskExec::OnMd5Start(const char* id, void* payload) {
  Guard guard(lock_);
  Log::Instance().Print(Log::Info, "%s md5 start", id);
  NotifyWatchers(EventMd5Start, id, payload);
}

void TaskExec::OnMd5End(const char* id, void* payload) {
  Guard guard(lock_);
  md5Worker_ = nullptr;
  if (stop_) {
    EndTask(StatusStopped);  // a digest that comes after a stop is ignored
    return;
  }
  // A null payload is how the MD5 worker reports that it has no digest.
  if (!payload) {
    task_.ErrorText = std::string(EndText(EndFileError)) + " - " + GetLastErrorText();
    EndTask(StatusFailed);
    return;
  }
  task_.TotalMd5 = task_.Extra.Md5 = static_cast<const char*>(payload);
  Log::Instance().Print(Log::Info, "%s md5 end %s", id, task_.TotalMd5.c_str());
  NotifyWatchers(EventMd5End, id, payload);
  SplitParts(task_);
  LaunchRequest(new ThreadUploadRequest(task_, this));
}

void TaskExec::OnMd5Prog(const char* id, void* payload) {
  Guard guard(lock_);
  NotifyWatchers(EventMd5Prog, id, payload);
}

void TaskExec::OnRequestStart(const char* id, void* payload) {
  Guard guard(lock_);
  (void)payload;
  Log::Instance().Print(Log::Info, "%s request start", id);
  NotifyWatchers(EventRequestStart, id, &task_);
}

void TaskExec::OnRequestEnd(const char* id, void* payload) {
  Guard guard(lock_);
  requestWorker_ = nullptr;
  // What the request found out, from the worker's copy of the task.
  const TaskInfo& answer = *static_cast<const TaskInfo*>(payload);
  task_.Url = answer.Url;
  task_.Prog = answer.Prog;
  task_.VideoID = answer.VideoID;
  task_.VideoList = answer.VideoList;
  task_.PartNum = answer.PartNum;
  task_.PartSize = answer.PartSize;
  task_.FileSize = answer.FileSize;
  task_.Extra.Title = answer.Extra.Title;
  task_.Extra.Format = answer.Extra.Format;
  task_.Extra.Quality = answer.Extra.Quality;
  task_.ErrorText = answer.ErrorText;

  // Checked after the answer is copied, so a stopped download keeps its VideoList and the next
  // Start() can go straight to the parts.
  if (stop_) {
    EndTask(StatusStopped);
    return;
  }
  if (answer.Status == StatusRunning) {
    // Comes before the event, because TaskCallback takes the AckSize set here as the baseline for
    // progress and speed.
    BuildPartTable();
    Log::Instance().Print(Log::Info, "%s request end, part number %d, address %s, prog %s", id, task_.PartNum,
                          task_.Url.c_str(), task_.Prog.c_str());
    NotifyWatchers(EventRequestEnd, id, &task_);
    StartParts();
    return;
  }
  // A failure, or an upload the site already has (Status 0).
  task_.ErrorText = std::string(EndText(EndRequestFailed)) + " - " + answer.ErrorText;
  EndTask(answer.Status);
}

void TaskExec::OnTransProg(const char* id, void* payload) {
  Guard guard(lock_);
  (void)payload;
  SumAckSize();
  NotifyWatchers(EventTransProg, id, &task_);
}

void TaskExec::OnPartStart(const char* id, void* payload) {
  Guard guard(lock_);
  NotifyWatchers(EventPartStart, id, payload);
}

void TaskExec::OnPartProg(const char* id, void* payload) {
  Guard guard(lock_);
  const PartInfo& part = *static_cast<const PartInfo*>(payload);
  if (part.index < 0 || part.index >= static_cast<int>(partStates_.size())) return;
  // A report for a part that is not running is dropped; it would overwrite the bytes of a finished
  // part or of one reset for a retry.
  if (partStates_[part.index] != PartStateRunning) return;
  // progress is the part's total so far, not an increment.
  partBytes_[part.index] = part.progress;
  OnTransProg(id, &task_);
}

void TaskExec::OnPartEnd(const char* id, void* payload) {
  Guard guard(lock_);
  const PartInfo& part = *static_cast<const PartInfo*>(payload);
  const int i = part.index;
  if (i < 0 || i >= static_cast<int>(partStates_.size()) || partStates_[i] != PartStateRunning) return;
  partWorkers_[i] = nullptr;

  if (part.result == PartDone) {
    partStates_[i] = PartStateDone;
    partBytes_[i] = part.length;
    SumAckSize();  // so that the end tells every byte moved, even between progress reports
    retries_ = Setting::Instance().Retries;  // the budget counts failures since the last good part
    // A part's end is a progress sample too: the channel reports only every
    // 2 s of a part's streaming, so a part that ends sooner would not be
    // heard of at all.
    NotifyWatchers(EventTransProg, id, &task_);
    NotifyWatchers(EventPartEnd, id, payload);
    const int started = StartNextPart();
    if (started == NoneLeft) {
      task_.ErrorText.clear();
      EndTask(StatusSuccess);
    } else if (started != PartStarted) {
      // Often no part is left to start while others still run, and then this call leaves the task
      // open.
      EndIfIdle(started == StartFailed ? launchError_ : part.error);
    }
    return;
  }

  switch (part.result) {
    case PartFileError:
      partStates_[i] = PartStateFailed;
      endKind_ = EndFileError;
      break;
    case PartStopped:
      partStates_[i] = PartStateStopped;
      endKind_ = EndStopped;
      break;
    default:
      partStates_[i] = PartStateFailed;
      endKind_ = EndTransferFailed;
      break;
  }
  if (part.retryable) {
    // The budget is shared by all parts. With Retries at 3 the values taken are 3, 2, 1 and 0:
    // three retries, and the fourth failure with no good part in between is final.
    const int budget = retries_--;
    if (!stop_ && budget > 0) {
      partBytes_[i] = 0;
      // Pending makes the part eligible again, but StartNextPart takes the lowest startable index,
      // so another part may go first.
      partStates_[i] = PartStatePending;
      const int started = StartNextPart();
      if (started == PartStarted) return;
      if (started == StartFailed) {
        EndIfIdle(launchError_);
        return;
      }
    }
  }
  // Reached without a retry: nothing is started in this part's place, and the task ends here only
  // if no other part is running.
  EndIfIdle(part.error);
}

}  // namespace tarvex
