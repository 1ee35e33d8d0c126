// The connection threads of checksvc: bounded, each work on a thread of its
// own, woken by a stop, and every thread ended before the pool is; and their
// sockets, all ended by a stop.
#include "service/connection_pool.h"
#include "service/open_connections.h"
#include "tests/platform/fail_thread_creation.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using checksvc::connection_pool;

// A gate the works wait at until the test opens it.
class gate {
 public:
  void pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void wait_for_waiting(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ >= n; });
  }
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool open_ = false;
};

const auto never = [] { return false; };

TEST(ConnectionPool, RunsEachWorkOnItsOwnThreadNeverMoreThanItsLimit) {
  constexpr int limit = 3;
  constexpr int works = 20;
  connection_pool pool(limit);
  std::mutex mutex;
  int running = 0;
  int most = 0;
  std::set<std::thread::id> threads;
  for (int i = 0; i < works; ++i) {
    ASSERT_TRUE(pool.wait_for_room(never));
    ASSERT_TRUE(pool.start([&] {
      {
        std::lock_guard<std::mutex> lock(mutex);
        most = std::max(most, ++running);
        threads.insert(std::this_thread::get_id());
      }
      std::this_thread::yield();
      std::lock_guard<std::mutex> lock(mutex);
      --running;
    }));
  }
  pool.wait_until_idle();
  EXPECT_EQ(0, running);
  EXPECT_LE(most, limit);
  EXPECT_GE(most, 1);
  EXPECT_FALSE(threads.count(std::this_thread::get_id()));
}

TEST(ConnectionPool, AFullPoolWaitsUntilAWorkEndsOrAStopWakesIt) {
  connection_pool pool(2);
  gate held;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(pool.wait_for_room(never));
    ASSERT_TRUE(pool.start([&] { held.pass(); }));
  }
  held.wait_for_waiting(2);

  // Full: only a stop gets the waiter out.
  std::atomic<bool> stop{false};
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = pool.wait_for_room([&] { return stop.load(); }) ? 1 : 0; });
  stop = true;
  pool.wake();
  waiter.join();
  EXPECT_EQ(0, result.load());

  // Without a stop, the waiter gets room once the works end.
  std::thread second_waiter([&] { result = pool.wait_for_room(never) ? 1 : 0; });
  held.open();
  second_waiter.join();
  EXPECT_EQ(1, result.load());
  pool.wait_until_idle();
}

TEST(ConnectionPool, DestroyingThePoolWaitsForItsWorks) {
  std::atomic<int> ended{0};
  {
    connection_pool pool(4);
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(pool.start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++ended;
      }));
    }
  }
  EXPECT_EQ(4, ended.load());
}

TEST(ConnectionPool, RefusedThreadLeavesTheWorkToTheCaller) {
  connection_pool pool(2);
  qel_test::FailThreadCreation();
  bool ran = false;
  EXPECT_FALSE(pool.start([&] { ran = true; }));
  EXPECT_FALSE(ran);
  // The refused start took no room.
  EXPECT_TRUE(pool.wait_for_room(never));
  pool.wait_until_idle();
}

// A read that waits on a silent peer ends at once when the stop closes all
// sockets, and so does one on a socket accepted after the stop.
TEST(OpenConnections, CloseAllEndsWaitingReadsAndThoseThatComeLater) {
  checksvc::open_connections sockets;
  int before[2], after[2];
  ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, before));
  ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, after));
  sockets.add(before[0]);
  ssize_t got = -2;
  std::thread reader([&] {
    char c;
    got = ::recv(before[0], &c, 1, 0);
  });
  sockets.close_all();
  reader.join();
  EXPECT_EQ(0, got);

  sockets.add(after[0]);
  char c;
  EXPECT_EQ(0, ::recv(after[0], &c, 1, 0));
  EXPECT_EQ(0, sockets.close(before[0]));
  EXPECT_EQ(0, sockets.close(after[0]));
  ::close(before[1]);
  ::close(after[1]);
}

}  // namespace
