#include "engine/task_callback.h"

#include "engine/text.h"
#include "platform/win32/tick.h"

#include <mutex>

namespace tarvex {

using Guard = std::unique_lock<platform::critical_section>;

// One run of a task, from its event 0 to its event 1.
struct TaskCallback::TaskRun {
  // What the run's events reported so far; changed on acceptance, under the lock.
  TaskInfo held;

  // The relay thread's own: the progress baseline, set at the request end, and
  // the tick of the last progress sample.
  bool hasBaseline = false;
  ITS::VekTaskProg baseline;
  std::uint32_t sampleTime = 0;
};

// One accepted event with the values it reports.
struct TaskCallback::Queued {
  std::string id;
  int event = 0;
  std::shared_ptr<TaskRun> run;
  std::shared_ptr<const TaskInfo> task;  // events 0, 1, 7: the run's record as it was then
  std::int64_t fileSize = 0;             // events 2 and 8
  std::int64_t ackSize = 0;              // event 8
  bool hasMd5 = false;                   // event 4
  std::string md5;
  int partIndex = 0;                     // events 9 and 10
  std::int64_t partSize = 0;
};

namespace {

// An immutable copy of a run's record, with its end text.
std::shared_ptr<const TaskInfo> Snapshot(const TaskInfo& task) {
  auto copy = std::make_shared<TaskInfo>(task);
  copy->ErrorText = static_cast<const std::string&>(task.ErrorText);  // copies leave it behind
  return copy;
}

// AckSize in hundredths of a percent of FileSize, within 0 to 10000.
int PercentOf(std::int64_t ackSize, std::int64_t fileSize) {
  if (fileSize <= 0 || ackSize <= 0) return 0;
  if (ackSize >= fileSize) return 10000;
  return static_cast<int>(ackSize * 10000 / fileSize);
}

std::wstring Number(std::int64_t value) { return std::to_wstring(value); }

const TaskCallback::Clock& SystemClock() {
  static const TaskCallback::Clock clock = [] { return platform::tick_count(); };
  return clock;
}

}  // namespace

TaskCallback::TaskCallback(ITS::IVekTaskCallBack* client, TaskHistory* store, Clock clock)
    : wxThread(true), client_(client), store_(store), clock_(clock ? std::move(clock) : SystemClock()) {}

TaskCallback::~TaskCallback() { Stop(); }

bool TaskCallback::Start() {
  if (started_) return true;
  if (Create() != 0 || Run() != 0) return false;
  started_ = true;
  return true;
}

void TaskCallback::Stop() {
  if (!started_) return;
  started_ = false;
  quit_.set();
  Delete();  // sets the stop flag and joins
}

void TaskCallback::Notify(int event, const char* id, void* payload) {
  if (!id || event < 0 || event >= EventCount) return;
  if (event == EventMd5Prog || event == EventPartProg) return;  // nothing the client hears of
  const bool needsPayload = event != EventMd5Start && event != EventMd5End && event != EventRequestStart;
  if (needsPayload && !payload) return;

  Guard guard(lock_);
  Queued queued;
  queued.id = id;
  queued.event = event;

  if (event == EventTaskStart) {
    auto run = std::make_shared<TaskRun>();
    run->held = *static_cast<const TaskInfo*>(payload);
    run->held.Status = StatusRunning;
    runs_[id] = run;  // a new run; an earlier one lives on in its queued events
    queued.run = run;
    queued.task = Snapshot(run->held);
  } else {
    const auto found = runs_.find(id);
    if (found == runs_.end()) return;  // no run of this task: dropped
    queued.run = found->second;
    TaskInfo& held = queued.run->held;
    switch (event) {
      case EventTaskEnd: {
        const TaskInfo& task = *static_cast<const TaskInfo*>(payload);
        held.Status = task.Status;
        held.Prog = task.Prog;
        held.ErrorText = static_cast<const std::string&>(task.ErrorText);
        queued.task = Snapshot(held);
        runs_.erase(found);
        break;
      }
      case EventFileSize:
        held.FileSize = queued.fileSize = *static_cast<const std::int64_t*>(payload);
        break;
      case EventMd5End:
        if (payload) {
          held.TotalMd5 = held.Extra.Md5 = queued.md5 = static_cast<const char*>(payload);
          queued.hasMd5 = true;
        }
        break;
      case EventRequestEnd: {
        const TaskInfo& task = *static_cast<const TaskInfo*>(payload);
        held.PartNum = task.PartNum;
        held.PartSize = task.PartSize;
        held.Prog = task.Prog;
        // What the parts done before (a resumed task) count: progress is
        // measured from there, not from nothing.
        held.AckSize = task.AckSize;
        if (held.Type == ITS::TaskUpload) {
          held.Url = task.Url;
          held.VideoID = task.VideoID;
        } else {
          held.Extra.Title = task.Extra.Title;
          held.Extra.Format = task.Extra.Format;
          held.Extra.Quality = task.Extra.Quality;
          held.VideoList = task.VideoList;
        }
        queued.task = Snapshot(held);
        break;
      }
      case EventTransProg:
        held.AckSize = static_cast<const TaskInfo*>(payload)->AckSize;
        if (held.Status != StatusRunning) return;
        queued.ackSize = held.AckSize;
        queued.fileSize = held.FileSize;
        break;
      case EventPartStart:
      case EventPartEnd: {
        const PartInfo& part = *static_cast<const PartInfo*>(payload);
        queued.partIndex = part.index;
        queued.partSize = part.length;
        break;
      }
      default:
        break;
    }
  }
  queue_.push_back(std::move(queued));
  queued_.set();
}

int TaskCallback::Entry() {
  while (!TestDestroy()) {
    if (platform::wait_any(quit_, queued_) != 1) break;  // quit, or a failed wait
    Drain();
  }
  return 0;
}

// Hands the queued events to their handlers one by one, the lock released
// during each, until the queue is empty or a stop was asked for.
void TaskCallback::Drain() {
  Guard guard(lock_);
  while (!queue_.empty()) {
    Queued queued = std::move(queue_.front());
    queue_.pop_front();
    guard.unlock();
    if (TestDestroy()) return;
    ITaskWatch::Notify(queued.event, queued.id.c_str(), &queued);  // the base's table dispatch
    guard.lock();
  }
}

void TaskCallback::SendStatus(const char* id, int kind, std::wstring text) {
  if (text.size() > kStatusTextLimit) text.resize(kStatusTextLimit);
  status_.Task.ID = AnsiToWide(id);
  status_.Kind = kind;
  status_.Text = std::move(text);
  client_->VekTaskStatusHandler(status_);
}

void TaskCallback::OnTaskStart(const char* id, void* payload) {
  const Queued& queued = *static_cast<const Queued*>(payload);
  status_.Task.VideoID = AnsiToWide(queued.task->VideoID);
  SendStatus(id, ITS::StatusTaskStart, L"任务开始: " + AnsiToWide(id));
}

void TaskCallback::OnFileSize(const char* id, void* payload) {
  const Queued& queued = *static_cast<const Queued*>(payload);
  status_.Task.ExData.FileSize = queued.fileSize;
  SendStatus(id, ITS::StatusFileSize, L"文件大小: " + Number(queued.fileSize));
}

void TaskCallback::OnMd5Start(const char* id, void*) { SendStatus(id, ITS::StatusMd5Start, L"开始计算MD5"); }

void TaskCallback::OnMd5End(const char* id, void* payload) {
  const Queued& queued = *static_cast<const Queued*>(payload);
  if (!queued.hasMd5) {
    SendStatus(id, ITS::StatusMd5End, L"MD5失败");
    return;
  }
  status_.Task.ExData.Md5 = AnsiToWide(queued.md5);
  SendStatus(id, ITS::StatusMd5End, status_.Task.ExData.Md5);
}

void TaskCallback::OnRequestStart(const char* id, void*) {
  SendStatus(id, ITS::StatusRequestSent, L"发送任务请求");
}

void TaskCallback::OnRequestEnd(const char* id, void* payload) {
  const Queued& queued = *static_cast<const Queued*>(payload);
  const TaskInfo& task = *queued.task;

  // The progress baseline: progress is measured from here.
  TaskRun& run = *queued.run;
  if (!run.hasBaseline) {
    run.hasBaseline = true;
    run.baseline.ID = AnsiToWide(task.ID);
    run.baseline.VideoID = AnsiToWide(task.VideoID);
    run.baseline.FileSize = task.FileSize;
    run.baseline.Speed = 0;
  }
  run.baseline.AckSize = task.AckSize;
  run.baseline.Percent = PercentOf(task.AckSize, task.FileSize);
  run.sampleTime = clock_();

  ToVekTask(task, status_.Task);
  const ITS::VekTaskExData& ex = status_.Task.ExData;
  if (task.Type == ITS::TaskUpload)
    SendStatus(id, ITS::StatusRequestAnswered,
               L"开始传输文件: 分片数-" + Number(task.PartNum) + L" 大小-" + Number(task.PartSize));
  else
    SendStatus(id, ITS::StatusRequestAnswered,
               L"开始传输文件: 分片数-" + Number(task.PartNum) + L" 标题-" + ex.Title + L" 时长-" +
                   Number(ex.Duration));
}

void TaskCallback::OnTransProg(const char*, void* payload) {
  const Queued& queued = *static_cast<const Queued*>(payload);
  if (queued.fileSize == -1) return;  // size not known yet
  TaskRun& run = *queued.run;
  if (!run.hasBaseline) return;  // no request end yet
  const std::uint32_t now = clock_();
  const std::uint32_t elapsed = now - run.sampleTime;
  if (elapsed < kProgressInterval) return;

  ITS::VekTaskProg& base = run.baseline;
  const std::int64_t moved = queued.ackSize - base.AckSize;
  const std::int64_t speed = moved > 0 ? moved * 1000 / elapsed : 0;  // bytes per second
  const int percent = PercentOf(queued.ackSize, base.FileSize);

  if (percent / 100 > base.Percent / 100 || speed != base.Speed) {
    progress_.ID = base.ID;
    progress_.VideoID = base.VideoID;
    progress_.Percent = percent;
    progress_.FileSize = queued.fileSize;
    progress_.AckSize = queued.ackSize;
    progress_.Speed = speed;
    client_->VekTaskProgHandler(progress_);
    base.Speed = speed;
    base.Percent = percent;
  }
  base.AckSize = queued.ackSize;
  run.sampleTime = now;
}

void TaskCallback::OnPartStart(const char* id, void* payload) {
  const Queued& queued = *static_cast<const Queued*>(payload);
  SendStatus(id, ITS::StatusPartStart,
             L"传输开始: 分片-" + Number(queued.partIndex) + L" 大小-" + Number(queued.partSize));
}

void TaskCallback::OnPartEnd(const char* id, void* payload) {
  const Queued& queued = *static_cast<const Queued*>(payload);
  SendStatus(id, ITS::StatusPartEnd, L"传输结束：分片-" + Number(queued.partIndex));
}

void TaskCallback::OnTaskEnd(const char* id, void* payload) {
  const Queued& queued = *static_cast<const Queued*>(payload);
  const TaskInfo& task = *queued.task;
  result_ = ITS::VekTaskResult();  // a snapshot of this task alone
  result_.Result = task.Status;
  switch (task.Status) {
    case StatusSuccess:
      result_.Text = L"任务成功";
      break;
    case StatusStopped:
      result_.Text = L"任务暂停";
      break;
    default:
      result_.Text = AnsiToWide(task.ErrorText);
      break;
  }
  ToVekTask(task, result_.Task);
  if (store_ && !store_->GetTask(id, nullptr)) return;  // the client deleted it meanwhile
  client_->VekTaskEndHandler(result_);
}

}  // namespace tarvex
