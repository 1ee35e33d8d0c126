// One-shot timers: when and where they fire, what they are given, and that a
// killed timer never fires. A timer that must not fire is checked against a
// later sentinel timer: callbacks run in deadline order on one thread, so the
// sentinel's call proves the earlier one would have come first.
#include "platform/mmtimer/mmtimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

namespace mm = platform::mmtimer;
using clock_type = std::chrono::steady_clock;

struct call {
  mm::timer_id id;
  unsigned message;
  std::uintptr_t user, reserved1, reserved2;
  std::thread::id thread;
  clock_type::time_point when;
};

std::mutex lock;
std::condition_variable changed;
std::vector<call> calls;

void record(mm::timer_id id, unsigned message, std::uintptr_t user, std::uintptr_t r1, std::uintptr_t r2) {
  std::lock_guard<std::mutex> hold(lock);
  calls.push_back({id, message, user, r1, r2, std::this_thread::get_id(), clock_type::now()});
  changed.notify_all();
}

// Waits (at most ten seconds) until `count` calls came; gives them all.
std::vector<call> wait_for_calls(std::size_t count) {
  std::unique_lock<std::mutex> hold(lock);
  changed.wait_for(hold, std::chrono::seconds(10), [count] { return calls.size() >= count; });
  return calls;
}

TEST(MmTimer, FiresOnceOnItsOwnThreadWithTheUserData) {
  const auto armed = clock_type::now();
  const mm::timer_id id = mm::set_event(50, 1, record, 0x1234);
  ASSERT_NE(id, 0u);
  const mm::timer_id sentinel = mm::set_event(150, 1, record, 7);
  const std::vector<call> seen = wait_for_calls(2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].id, id);
  EXPECT_EQ(seen[0].message, 0u);
  EXPECT_EQ(seen[0].user, 0x1234u);
  EXPECT_EQ(seen[0].reserved1, 0u);
  EXPECT_EQ(seen[0].reserved2, 0u);
  EXPECT_NE(seen[0].thread, std::this_thread::get_id());
  EXPECT_GE(seen[0].when - armed, std::chrono::milliseconds(50));
  EXPECT_EQ(seen[1].id, sentinel);
  EXPECT_FALSE(mm::kill_event(id));  // already fired
}

TEST(MmTimer, AKilledTimerNeverFires) {
  const mm::timer_id id = mm::set_event(50, 1, record, 1);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(mm::kill_event(id));
  EXPECT_FALSE(mm::kill_event(id));
  const mm::timer_id sentinel = mm::set_event(100, 1, record, 2);
  const std::vector<call> seen = wait_for_calls(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].id, sentinel);
}

// The timer thread waits for the one pending deadline; the kill wakes it
// with that timer gone (under the address sanitizer a wait still reading the
// erased timer's deadline is caught).
TEST(MmTimer, AKillWhileTheThreadWaitsForThatTimer) {
  const mm::timer_id id = mm::set_event(60000, 1, record, 1);
  ASSERT_NE(id, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(mm::kill_event(id));
  const mm::timer_id sentinel = mm::set_event(50, 1, record, 2);
  const std::vector<call> seen = wait_for_calls(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].id, sentinel);
}

TEST(MmTimer, KillThenSetFiresOnceWithTheNewTimer) {
  mm::timer_id id = mm::set_event(50, 1, record, 1);
  EXPECT_TRUE(mm::kill_event(id));
  id = mm::set_event(50, 1, record, 2);
  const mm::timer_id sentinel = mm::set_event(150, 1, record, 3);
  const std::vector<call> seen = wait_for_calls(2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].id, id);
  EXPECT_EQ(seen[0].user, 2u);
  EXPECT_EQ(seen[1].id, sentinel);
}

TEST(MmTimer, TimersFireInDeadlineOrderWhateverTheOrderTheyWereSet) {
  mm::set_event(120, 1, record, 3);
  mm::set_event(0, 1, record, 1);
  mm::set_event(60, 1, record, 2);
  const std::vector<call> seen = wait_for_calls(3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].user, 1u);
  EXPECT_EQ(seen[1].user, 2u);
  EXPECT_EQ(seen[2].user, 3u);
}

TEST(MmTimer, RefusalsAndTheLongestDelay) {
  EXPECT_EQ(mm::set_event(10, 1, nullptr, 0), 0u);
  EXPECT_FALSE(mm::kill_event(0));
  EXPECT_FALSE(mm::kill_event(987654));
  // Far beyond the clock's range: cut to the longest delay, still pending.
  const mm::timer_id far = mm::set_event(std::numeric_limits<std::uint64_t>::max(), 1, record, 0);
  ASSERT_NE(far, 0u);
  EXPECT_TRUE(mm::kill_event(far));
}

}  // namespace
