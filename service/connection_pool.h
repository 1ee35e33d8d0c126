// The threads that serve accepted connections: each connection runs on a thread
// of its own, at most `limit` at once, so that a client that stalls holds only
// its own thread and never another client's answer. The accepting thread waits
// for room before it accepts, so connections beyond the limit wait in the
// listen backlog rather than on a thread each.
//
// Thread safety: wait_for_room, start and wait_until_idle are called by the one
// accepting thread; wake may be called from any thread. A connection thread
// leaves the pool by itself when its work returns.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace checksvc {

class connection_pool {
 public:
  explicit connection_pool(std::size_t limit);
  // Waits for every connection thread.
  ~connection_pool();
  connection_pool(const connection_pool&) = delete;
  connection_pool& operator=(const connection_pool&) = delete;

  // Waits until fewer than `limit` connections run, or until `stopping` holds.
  // `stopping` is tested with the pool's lock held: whoever makes it true calls
  // wake() afterwards. Returns false when it ended by `stopping`.
  bool wait_for_room(const std::function<bool()>& stopping);

  // Runs work on a thread of its own. False, with work not run, when the system
  // refuses a thread. work must not throw.
  bool start(std::function<void()> work);

  // Wakes wait_for_room to test its `stopping` again.
  void wake();

  // Waits until every started work has returned and its thread has ended.
  void wait_until_idle();

 private:
  // Joins the threads whose work has returned; the caller holds no lock.
  void join_finished();

  const std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::list<std::thread> running_;
  std::list<std::thread> finished_;
};

}  // namespace checksvc
