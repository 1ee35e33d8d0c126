/*
 * Keeps each thread's handle in one of two lists under one mutex: running_, whose size the limit
 * is checked against, until its work returns, then finished_. Handles there are joined at the next
 * wait for room or for idle.
 */
#include "service/connection_pool.h"

#include <iterator>
#include <system_error>
#include <utility>

namespace checksvc {

// With a limit of 0, wait_for_room could end only by a stop.
connection_pool::connection_pool(std::size_t limit) : limit_(limit ? limit : 1) {}

connection_pool::~connection_pool() { wait_until_idle(); }

bool connection_pool::wait_for_room(const std::function<bool()>& stopping) {
  join_finished();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return stopping() || running_.size() < limit_; });
  return !stopping();
}

bool connection_pool::start(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(mutex_);
  running_.emplace_back();
  const auto self = std::prev(running_.end());
  try {
    // The thread moves itself to finished_ under the lock, which this function
    // holds until its std::thread is in place.
    *self = std::thread([this, self, work = std::move(work)] {
      work();
      std::lock_guard<std::mutex> end_lock(mutex_);
      // splice relinks the list node, so self stays valid and no thread object is moved.
      finished_.splice(finished_.end(), running_, self);
      changed_.notify_all();
    });
  } catch (const std::system_error&) {
    running_.erase(self);
    return false;
  }
  return true;
}

void connection_pool::wake() {
  // Without the lock, the notice could fall between a waiter's test and its sleep and be lost.
  std::lock_guard<std::mutex> lock(mutex_);
  changed_.notify_all();
}

void connection_pool::wait_until_idle() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return running_.empty(); });
  }
  join_finished();
}

void connection_pool::join_finished() {
  std::list<std::thread> done;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken out first, so that the joins run without the lock.
    done.swap(finished_);
  }
  for (std::thread& thread : done) thread.join();
}

}  // namespace checksvc
