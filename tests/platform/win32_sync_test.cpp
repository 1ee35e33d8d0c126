/*
 * Pins the wake-up rules of events, a counting semaphore and a recursive lock. Waits of 0 ms poll
 * the state without blocking, which keeps the single-threaded cases free of timing. Where one
 * thread must wake another, a short sleep gives the waiter time to block first, and the threads
 * are joined before the test ends.
 */
#include "platform/win32/critical_section.h"
#include "platform/win32/event.h"
#include "platform/win32/semaphore.h"
#include "platform/win32/thread.h"
#include "platform/win32/tick.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using platform::event;

TEST(Win32Event, SignalBeforeWaitIsTakenOnce) {
  event e;
  e.set();
  EXPECT_TRUE(e.wait(0));
  // The wait above used up the signal, so this one runs out its 20 ms.
  EXPECT_FALSE(e.wait(20));
}

TEST(Win32Event, TwoSignalsGiveOneWake) {
  event e;
  e.set();
  // An event holds a state and no count: setting it while it is set adds nothing.
  e.set();
  EXPECT_TRUE(e.wait(0));
  EXPECT_FALSE(e.wait(0));
}

TEST(Win32Event, TimeOutReturnsFalseAfterTheTimeOut) {
  event e;
  const auto start = platform::tick_count();
  EXPECT_FALSE(e.wait(30));
  // One millisecond of slack, since the tick may round the start and the end differently.
  EXPECT_GE(platform::tick_count() - start, 29u);
  event first, second;
  EXPECT_EQ(platform::wait_timeout, platform::wait_any(first, second, 10));
}

TEST(Win32Event, InitiallySetAndReset) {
  event e(event::auto_reset, true);
  e.reset();
  EXPECT_FALSE(e.wait(0));
}

TEST(Win32Event, ManualResetStaysSetUntilReset) {
  event e(event::manual_reset);
  e.set();
  EXPECT_TRUE(e.wait(0));
  EXPECT_TRUE(e.wait(0));
  platform::event other;
  // Waiting on a manual-reset event through wait_any leaves it set as well; reset is what clears
  // it.
  EXPECT_EQ(0, platform::wait_any(e, other, 0));
  e.reset();
  EXPECT_FALSE(e.wait(0));
}

TEST(Win32Event, WaitOnTwoReportsWhichOne) {
  event first, second;
  second.set();
  EXPECT_EQ(1, platform::wait_any(first, second, 0));
  first.set();
  // Set again because the wait above consumed its first signal.
  second.set();
  EXPECT_EQ(0, platform::wait_any(first, second, 0));  // the first has precedence...
  EXPECT_EQ(1, platform::wait_any(first, second, 0));  // ...and the second stays pending
}

TEST(Win32Event, SetFromAnotherThreadWakesAWaiter) {
  event first, second;
  std::thread setter([&] {
    platform::sleep_ms(20);
    second.set();
  });
  EXPECT_EQ(1, platform::wait_any(first, second, platform::infinite));
  setter.join();
  // The wake through wait_any consumed the signal, just as a plain wait does.
  EXPECT_FALSE(second.wait(0));
}

TEST(Win32Event, AutoResetWakesOneWaiterPerSignal) {
  event e;
  std::atomic<int> woken{0};
  std::thread a([&] { woken += e.wait(300) ? 1 : 0; });
  std::thread b([&] { woken += e.wait(300) ? 1 : 0; });
  // Lets both threads block first, but the count doesn't depend on it: one signal serves one
  // waiter, and the other gives up after its 300 ms.
  platform::sleep_ms(20);
  e.set();
  a.join();
  b.join();
  EXPECT_EQ(1, woken.load());
}

TEST(Win32Event, ManyThreadsSignallingLoseNoWake) {
  // A ping-pong of 2,000 rounds between two threads: a lost wake-up hangs it.
  event ping, pong;
  std::thread other([&] {
    // Each side signals again only after it has been answered, so two signals never merge into
    // one.
    for (int i = 0; i < 2000; ++i) {
      ASSERT_TRUE(ping.wait(5000));
      pong.set();
    }
  });
  for (int i = 0; i < 2000; ++i) {
    ping.set();
    ASSERT_TRUE(pong.wait(5000));
  }
  other.join();
}

TEST(Win32Semaphore, CountsUpToItsMaximum) {
  platform::semaphore gate(0, 1024);
  EXPECT_FALSE(gate.wait(0));
  EXPECT_TRUE(gate.release(1023));
  EXPECT_FALSE(gate.release(2));  // would pass 1024
  // The refused release of 2 added nothing: the count is still 1023, so one more fits and the next
  // doesn't.
  EXPECT_TRUE(gate.release(1));
  EXPECT_FALSE(gate.release(1));
  EXPECT_FALSE(gate.release(0));
  for (int i = 0; i < 1024; ++i) ASSERT_TRUE(gate.wait(0));
  EXPECT_FALSE(gate.wait(10));
}

TEST(Win32Semaphore, ReleaseWakesAWaiter) {
  platform::semaphore gate(0, 1024);
  std::thread releaser([&] {
    platform::sleep_ms(20);
    gate.release();
  });
  EXPECT_TRUE(gate.wait());
  releaser.join();
}

TEST(Win32CriticalSection, IsRecursive) {
  platform::critical_section lock;
  std::lock_guard<platform::critical_section> outer(lock);
  std::lock_guard<platform::critical_section> inner(lock);
  std::atomic<bool> taken{true};
  // The owner's own try_lock would succeed, so another thread has to ask. The flag starts as true,
  // so that false proves the call was made and refused.
  std::thread other([&] { taken = lock.try_lock(); });
  other.join();
  EXPECT_FALSE(taken);
}

}  // namespace
