#include "platform/mmtimer/mmtimer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace mmtimer {

namespace {

using clock = std::chrono::steady_clock;

struct pending {
  clock::time_point deadline;
  callback function;
  std::uintptr_t user;
};

// The timer thread and its table of pending timers.
class service {
 public:
  ~service() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
      timers_.clear();
    }
    changed_.notify_all();
    if (!thread_.joinable()) return;
    // The process may end from inside a callback: the thread cannot join itself.
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
  }

  timer_id set(std::uint64_t delay_ms, callback function, std::uintptr_t user) {
    const clock::time_point deadline =
        clock::now() + std::chrono::milliseconds(std::min(delay_ms, max_delay_ms));
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_) return 0;
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread(&service::run, this);
      } catch (const std::system_error&) {
        return 0;
      }
    }
    const timer_id id = fresh_id();
    timers_[id] = pending{deadline, function, user};
    changed_.notify_all();
    return id;
  }

  bool kill(timer_id id) {
    std::lock_guard<std::mutex> hold(lock_);
    const bool erased = timers_.erase(id) > 0;
    if (erased) changed_.notify_all();
    return erased;
  }

 private:
  // The next id that is neither 0 nor pending.
  timer_id fresh_id() {
    do {
      ++last_id_;
    } while (last_id_ == 0 || timers_.count(last_id_));
    return last_id_;
  }

  std::map<timer_id, pending>::iterator earliest() {
    return std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
      return a.second.deadline < b.second.deadline;
    });
  }

  void run() {
    std::unique_lock<std::mutex> hold(lock_);
    while (!stopping_) {
      if (timers_.empty()) {
        changed_.wait(hold);
        continue;
      }
      const auto next = earliest();
      // A copy: the wait reads its deadline again after a wake-up, when a
      // kill may have erased the timer.
      const clock::time_point deadline = next->second.deadline;
      if (clock::now() < deadline) {
        changed_.wait_until(hold, deadline);
        continue;
      }
      // Taken out under the lock, so a kill that returns afterwards finds
      // nothing and a kill that came first has already removed it.
      const timer_id id = next->first;
      const pending due = next->second;
      timers_.erase(next);
      hold.unlock();
      due.function(id, 0, due.user, 0, 0);
      hold.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::map<timer_id, pending> timers_;
  timer_id last_id_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

service& timers() {
  static service instance;
  return instance;
}

}  // namespace

timer_id set_event(std::uint64_t delay_ms, unsigned /*resolution_ms*/, callback function, std::uintptr_t user) {
  if (!function) return 0;
  return timers().set(delay_ms, function, user);
}

bool kill_event(timer_id id) { return id != 0 && timers().kill(id); }

}  // namespace mmtimer
}  // namespace platform
