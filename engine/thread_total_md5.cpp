/*
 * Digests one file on the worker's thread and tells the executor through Notify, with a null
 * payload for failure.
 */
#include "engine/thread_total_md5.h"

#include "engine/md5.h"
#include "engine/task_watch.h"
#include "platform/win32/file.h"
#include "platform/win32/last_error.h"

namespace tarvex {

ThreadTotalMd5::ThreadTotalMd5(const std::string& path, const std::string& id, ITaskWatch* executor)
    : path_(path), id_(id), executor_(executor) {}

int ThreadTotalMd5::Entry() {
  platform::file file;
  if (!file.open_for_reading(path_)) {
    executor_->Notify(EventMd5End, id_.c_str(), nullptr);
    return 0;
  }
  executor_->Notify(EventMd5Start, id_.c_str(), nullptr);

  std::string hex;
  const Md5Read read = Md5OfOpenFile(file, 0, -1, [this] { return TestDestroy(); }, hex);
  // Taken before close, which may change it, and put back just before Notify so that the executor
  // can read the cause.
  const int error = platform::last_error();
  file.close();
  if (read == Md5Read::Failed) {
    // A digest of the bytes before a failed read is not the file's.
    platform::set_last_error(error);
    executor_->Notify(EventMd5End, id_.c_str(), nullptr);
  } else {
    // The payload points into a local string, so it is valid only until Entry returns.
    executor_->Notify(EventMd5End, id_.c_str(), &hex[0]);
  }
  return 0;
}

}  // namespace tarvex
