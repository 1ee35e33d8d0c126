// ThreadTotalMd5: the worker that computes the MD5 digest of an upload's whole
// file and reports it to its executor.
//
// Events to the executor: 3 when the file is open and the digest starts; 4 with
// the 32 lower-case hexadecimal characters (char*), or with a null payload when
// the file cannot be opened or a read fails (the last error of the reporting
// thread tells why). A stop is asked through the thread's Delete(): reading
// ends at the next block and the digest of what was read is still reported
// (the executor ignores it).
//
// Thread safety: a detached TaskWorker (see task_worker.h); only Delete may be
// called by the executor while it runs.
#pragma once

#include "engine/task_worker.h"

#include <string>

namespace tarvex {

class ITaskWatch;

class ThreadTotalMd5 : public TaskWorker {
 public:
  ThreadTotalMd5(const std::string& path, const std::string& id, ITaskWatch* executor);

 protected:
  int Entry() override;

 private:
  const std::string path_;
  const std::string id_;
  ITaskWatch* const executor_;
};

}  // namespace tarvex
