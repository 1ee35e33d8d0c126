// VekIts: the engine object behind ITS::IInternetTransformSystem, made by its
// CreateInstance and destroyed by its DeleteInstance.
//
// It owns the engine's parts: the task-history store, the task manager and the
// task saver (made by Init), and the event relay to the client (made by
// SetCallBack); it copies the configuration into the process's settings, and
// converts between the interface's wide records and the engine's TaskInfo.
// The caller calls Init, SetLogDir, SetConfig and SetCallBack, in this order,
// before any task operation; task operations before a successful Init do
// nothing and return 0. No operation lets an exception out.
//
// Destruction stops every running task (waiting for their ends), destroys the
// manager, joins the relay's thread, and only then lets the store go.
//
// Thread safety: the operations may be called from any of the caller's
// threads, also from inside the client's callbacks (on the relay's thread),
// with two exceptions: Init and SetCallBack come first, before other calls,
// and the engine is never destroyed from inside one of its callbacks. StopTask,
// DeleteTask and ClearAll block until the stopped tasks have ended. SetConfig
// writes the process's settings, which every engine shares, without a lock: it
// is called before tasks run.
#pragma once

#include "engine/include/its.h"

#include <memory>

namespace tarvex {

class TaskCallback;
class TaskHistory;
class TaskManage;
class TaskSave;
struct TaskInfo;

class VekIts final : public ITS::IInternetTransformSystem {
 public:
  VekIts();

  int Init(const wchar_t* historyPath) override;
  int SetLogDir(const wchar_t* folder) override;
  int SetCallBack(ITS::IVekTaskCallBack* callback) override;
  int SetConfig(const ITS::VekTaskConfig& config) override;
  int GetTaskList(std::list<ITS::VekTask>& tasks, const wchar_t* user, int type) override;
  int AddUploadTask(const ITS::VekTask& task) override;
  int AddDownloadTask(const ITS::VekTask& task) override;
  int DeleteTask(const ITS::VekTask& task) override;
  int ClearAll() override;
  int StartTask(const ITS::VekTask& task) override;
  int StopTask(const ITS::VekTask& task) override;
  int IsReady() override;
  int UpdateTaskToken(const ITS::VekTask& task) override;

 protected:
  ~VekIts() override;

 private:
  int AddTask(const ITS::VekTask& task, int type);
  void DeletePartFiles(const std::string& id);

  std::unique_ptr<TaskHistory> store_;
  std::unique_ptr<TaskSave> saver_;
  std::unique_ptr<TaskManage> manager_;
  std::unique_ptr<TaskCallback> relay_;
  ITS::IVekTaskCallBack* callback_ = nullptr;
  ITS::VekTaskConfig config_;
};

}  // namespace tarvex
