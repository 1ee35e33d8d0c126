// A counting semaphore with a maximum count.
//
// release() adds to the count, refusing to pass the maximum; a wait takes one
// unit, waiting up to its time-out for one to be released.
//
// Thread safety: every operation may be called from any thread while the
// semaphore exists.
#pragma once

#include "platform/win32/wait.h"

#include <condition_variable>
#include <mutex>

namespace platform {

class semaphore {
 public:
  semaphore(long initial_count, long maximum_count);
  semaphore(const semaphore&) = delete;
  semaphore& operator=(const semaphore&) = delete;

  // Adds count units; false, changing nothing, when the maximum would be passed
  // or count is not positive.
  bool release(long count = 1);

  // True when a unit was taken within timeout_ms; infinite waits for ever.
  bool wait(unsigned timeout_ms = infinite);

 private:
  std::mutex mutex_;
  std::condition_variable available_;
  long count_;
  const long maximum_;
};

}  // namespace platform
