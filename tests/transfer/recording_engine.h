// A test double of the transfer engine: records every call that names a task,
// as "Operation:VideoID", and does nothing else.
//
// Thread safety: calls may come from any thread; the record is guarded.
#pragma once

#include "engine/include/its.h"

#include <mutex>
#include <string>
#include <vector>

namespace transfer_test {

class recording_engine : public ITS::IInternetTransformSystem {
 public:
  recording_engine() = default;
  ~recording_engine() override = default;

  // The calls since the last take, oldest first; the record is emptied.
  std::vector<std::string> take_calls();

  int Init(const wchar_t*) override { return ITS::InitReady; }
  int SetLogDir(const wchar_t*) override { return 0; }
  int SetCallBack(ITS::IVekTaskCallBack*) override { return 0; }
  int SetConfig(const ITS::VekTaskConfig&) override { return 0; }
  int GetTaskList(std::list<ITS::VekTask>&, const wchar_t*, int) override { return 0; }
  int AddUploadTask(const ITS::VekTask& task) override { return note("AddUpload", task); }
  int AddDownloadTask(const ITS::VekTask& task) override { return note("AddDownload", task); }
  int DeleteTask(const ITS::VekTask& task) override { return note("Delete", task); }
  int ClearAll() override { return 0; }
  int StartTask(const ITS::VekTask& task) override { return note("Start", task); }
  int StopTask(const ITS::VekTask& task) override { return note("Stop", task); }
  int IsReady() override { return 1; }
  int UpdateTaskToken(const ITS::VekTask& task) override { return note("UpdateToken", task); }

 private:
  int note(const std::string& operation, const ITS::VekTask& task);

  std::mutex mutex_;
  std::vector<std::string> calls_;
};

}  // namespace transfer_test
