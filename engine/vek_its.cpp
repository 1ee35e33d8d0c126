/*
 * Turns the client's calls into work on the task history and the task manager, converting wide
 * texts on the way in. Init makes the manager, store and saver; SetCallBack adds the relay. Saver
 * and relay are both watchers of the manager, which is how events of running tasks reach them
 * without passing through this object. Operations that change or start a task look it up by ID in
 * the store, so the client's record serves mainly as a key. Their bodies run inside Guarded, which
 * turns an exception into a return value.
 */
#include "engine/vek_its.h"

#include "engine/history_format.h"
#include "engine/log.h"
#include "engine/setting.h"
#include "engine/task_callback.h"
#include "engine/task_exec.h"
#include "engine/task_history.h"
#include "engine/task_manage.h"
#include "engine/task_save.h"
#include "engine/text.h"

#include <unistd.h>

#include <algorithm>
#include <exception>

namespace tarvex {

namespace {

// Parallel part transfers once a caller asks for any: every part of a task
// (at most 50) may move at once.
constexpr int kParallelPartsFloor = 260;
// The retry budget the configuration always sets.
constexpr int kConfiguredRetries = 255;

// Runs an operation of the interface; an exception is logged and gives
// fallback, since nothing may cross the library's boundary.
template <typename Operation>
int Guarded(const char* name, int fallback, Operation operation) noexcept {
  // The operation runs inside the try block, so a throw leaves its earlier steps done: there is no
  // rollback, only the log line and the fallback value.
  try {
    return operation();
  } catch (const std::exception& error) {
    Log::Instance().Print(Log::Error, "VekIts::%s failed: %s", name, error.what());
  } catch (...) {
    Log::Instance().Print(Log::Error, "VekIts::%s failed", name);
  }
  return fallback;
}

// Writes a setting only when it changes: the settings are shared by every
// engine of the process and read by running tasks without a lock, so a second
// engine configured with the same values must not write under them.
template <typename T>
void Update(T& setting, const T& value) {
  if (setting != value) setting = value;
}

}  // namespace

VekIts::VekIts() { Log::Instance().Acquire(); }

VekIts::~VekIts() {
  Guarded("~VekIts", 0, [this] {
    // The manager holds plain pointers to the saver and the relay, and the relay holds one to the
    // store. Each must go before what it points at, or a late event would reach a destroyed
    // object.
    manager_.reset();  // stops every running task first
    if (relay_) relay_->Stop();
    relay_.reset();
    store_.reset();
    saver_.reset();
    return 0;
  });
  // Comes last because Guarded may still log a failure of the steps above.
  Log::Instance().Release();
}

int VekIts::Init(const wchar_t* historyPath) {
  return Guarded("Init", ITS::InitHistoryNotLoaded, [&] {
    // The saver is made last, so its presence marks a completed Init. After a failed one the call
    // can be repeated, and it reuses the manager and store already made.
    if (saver_) {
      Log::Instance().Print(Log::Warn, "the engine is initialised already; its history stays");
      return static_cast<int>(ITS::InitReady);
    }
    const std::string path = WideToAnsi(historyPath);
    // Runs before Load so that a first start, with no history yet, finds a file to read.
    if (!CreateHistoryFile(path)) {
      Log::Instance().Print(Log::Error, "task history %s can be neither opened nor created: %s", path.c_str(),
                            GetLastErrorText().c_str());
      return static_cast<int>(ITS::InitHistoryNotCreatable);
    }
    if (!manager_) manager_.reset(new TaskManage);
    if (!store_) store_.reset(new TaskHistory);
    if (store_->Load(path) == -1) return static_cast<int>(ITS::InitHistoryNotLoaded);
    saver_.reset(new TaskSave(store_.get()));
    manager_->AddWatcher(saver_.get());
    return static_cast<int>(ITS::InitReady);
  });
}

int VekIts::SetLogDir(const wchar_t* folder) {
  return Guarded("SetLogDir", 0, [&] { return Log::Instance().OpenInFolder(WideToAnsi(folder)); });
}

int VekIts::SetCallBack(ITS::IVekTaskCallBack* callback) {
  return Guarded("SetCallBack", 0, [&] {
    if (!callback) return 0;
    if (!manager_) {
      Log::Instance().Print(Log::Warn, "a callback before a successful Init is not registered");
      return 0;
    }
    if (relay_) {
      Log::Instance().Print(Log::Warn, "a callback is registered already; the new one is not");
      return 0;
    }
    // Kept local until its thread runs: if Start fails, relay_ stays empty and the client may try
    // again.
    std::unique_ptr<TaskCallback> relay(new TaskCallback(callback, store_.get()));
    if (!relay->Start()) {
      Log::Instance().Print(Log::Error, "the callback thread cannot be started: %s", GetLastErrorText().c_str());
      return 0;
    }
    callback_ = callback;
    relay_ = std::move(relay);
    // Added only once the relay is running and owned by relay_, so no event reaches a relay
    // without its thread.
    manager_->AddWatcher(relay_.get());
    return 0;
  });
}

int VekIts::SetConfig(const ITS::VekTaskConfig& config) {
  return Guarded("SetConfig", 0, [&] {
    config_ = config;
    Setting& setting = Setting::Instance();
    // Zero or a negative number means "not given" and keeps the current setting, for this and the
    // next two values.
    if (config.Timeout > 0) Update(setting.Timeout, config.Timeout);
    // Raises small requests to the floor: 4 becomes 260, while 300 stays 300.
    if (config.ParallelParts > 0) Update(setting.ParallelParts, std::max(config.ParallelParts, kParallelPartsFloor));
    if (config.PartSize > 0) Update(setting.PartSize, config.PartSize);
    Update(setting.Retries, kConfiguredRetries);
    // The texts have no such test: an empty one replaces the current setting.
    Update(setting.ServerUrl, WideToAnsi(config.ServerUrl));
    Update(setting.UploadPath, WideToAnsi(config.UploadPath));
    Update(setting.CheckMd5Url, WideToAnsi(config.CheckMd5Url));
    Update(setting.VideoAddressUrl, WideToAnsi(config.VideoAddressUrl));
    return 0;
  });
}

int VekIts::GetTaskList(std::list<ITS::VekTask>& tasks, const wchar_t* user, int type) {
  return Guarded("GetTaskList", 0, [&] {
    if (!store_) return 0;
    const std::string owner = WideToAnsi(user);
    // A type other than TaskUpload lists downloads.
    const int wanted = type != ITS::TaskUpload ? ITS::TaskDownload : ITS::TaskUpload;
    store_->ForEachTask([&](const TaskInfo& task) {
      // Tasks that ended in success are left out, so the list holds only what is still open or
      // failed.
      if (task.Status != StatusSuccess && task.User == owner && task.Type == wanted) {
        tasks.emplace_back();
        ToVekTask(task, tasks.back());
      }
      return true;
    });
    return 0;
  });
}

int VekIts::AddTask(const ITS::VekTask& task, int type) {
  // Has no guard of its own; both callers wrap it in Guarded.
  if (!store_) return 0;
  TaskInfo info;
  FromVekTask(task, type, info);
  store_->InsertTask(info);
  store_->SaveTask(info);
  return 0;
}

int VekIts::AddUploadTask(const ITS::VekTask& task) {
  return Guarded("AddUploadTask", 0, [&] { return AddTask(task, ITS::TaskUpload); });
}

int VekIts::AddDownloadTask(const ITS::VekTask& task) {
  return Guarded("AddDownloadTask", 0, [&] { return AddTask(task, ITS::TaskDownload); });
}

// Deletes the part files of a stored download (a failed deletion is ignored).
void VekIts::DeletePartFiles(const std::string& id) {
  TaskInfo stored;
  // The stored type decides, whatever type the caller's record gives, since the file names are
  // built from the stored task.
  if (!store_->GetTask(id, &stored) || stored.Type != ITS::TaskDownload) return;
  for (int index = 0; index < stored.PartNum; ++index)
    ::unlink(TaskExec::PartFileName(stored, index).c_str());
}

int VekIts::DeleteTask(const ITS::VekTask& task) {
  return Guarded("DeleteTask", 0, [&] {
    const std::string id = WideToAnsi(task.ID);
    // Must come first: it waits for the task's end, and a transfer still running could write part
    // files again after their deletion.
    if (manager_) manager_->StopTask(id);
    if (!store_) return 0;
    // Needs the stored record to build the file names, so it comes before the two calls that drop
    // the record.
    if (task.Type == ITS::TaskDownload) DeletePartFiles(id);
    store_->EraseTask(id);
    store_->RemoveTask(id);
    return 0;
  });
}

int VekIts::ClearAll() {
  return Guarded("ClearAll", 0, [&] {
    // Stopping first keeps running tasks from reporting changes to records that are about to
    // vanish.
    if (manager_) manager_->StopAll();
    if (!store_) return 0;
    store_->EraseAll();
    store_->Clear();
    return 0;
  });
}

int VekIts::StartTask(const ITS::VekTask& task) {
  return Guarded("StartTask", 0, [&] {
    if (!store_ || !manager_) return 0;
    const std::string id = WideToAnsi(task.ID);
    TaskInfo stored;
    // An unknown ID starts nothing. For a known one, all but Gsid comes from the store, so other
    // changes in the caller's record have no effect.
    if (!store_->GetTask(id, &stored)) return 0;
    stored.Gsid = WideToAnsi(task.Gsid);  // never stored in the file: given afresh at every start
    // Without a matching UpdateTask, as UpdateTaskToken has, Gsid stays in memory only.
    store_->ModifyTask(id, stored, FieldGsid);
    manager_->StartTask(stored);
    return 0;
  });
}

int VekIts::StopTask(const ITS::VekTask& task) {
  return Guarded("StopTask", 0, [&] {
    if (manager_) manager_->StopTask(WideToAnsi(task.ID));
    return 0;
  });
}

// Does not depend on Init: the answer is 1 before it, too.
int VekIts::IsReady() { return 1; }

int VekIts::UpdateTaskToken(const ITS::VekTask& task) {
  return Guarded("UpdateTaskToken", 0, [&] {
    if (!store_) return 0;
    // A blank record with just ID and Token filled in; FieldToken names the one field to take
    // over, so the empty rest does not touch the stored task.
    TaskInfo info;
    info.ID = WideToAnsi(task.ID);
    info.Token = WideToAnsi(task.Token);
    store_->ModifyTask(info.ID, info, FieldToken);
    store_->UpdateTask(info.ID, info, FieldToken);
    return 0;
  });
}

}  // namespace tarvex

namespace ITS {

IInternetTransformSystem* IInternetTransformSystem::CreateInstance() {
  // The constructor or the allocation may throw, and the client gets a null pointer instead of an
  // exception.
  try {
    return new tarvex::VekIts;
  } catch (...) {
    return nullptr;
  }
}

// VekIts has a protected destructor, so clients end the engine here. The pointer is taken by
// reference to null the caller's own copy; a null engine is harmless, as delete ignores it.
void IInternetTransformSystem::DeleteInstance(IInternetTransformSystem*& engine) {
  delete engine;
  engine = nullptr;
}

}  // namespace ITS
