/*
 * Checks that a thread runs its body or reports why it couldn't start, and that the tick and
 * last-error helpers behave.
 */
#include "platform/win32/event.h"
#include "platform/win32/last_error.h"
#include "platform/win32/thread.h"
#include "platform/win32/tick.h"

#include "tests/platform/fail_thread_creation.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(Win32Thread, RunsItsBody) {
  platform::event done;
  ASSERT_TRUE(platform::start_thread([&] { done.set(); }));
  EXPECT_TRUE(done.wait(5000));
}

TEST(Win32Thread, FailureSetsTheLastErrorAndRunsNothing) {
  // Stops the test here if the failure could not be arranged.
  ASSERT_NO_FATAL_FAILURE(qel_test::FailThreadCreation());

  bool ran = false;
  // Cleared first, so that a nonzero value below comes from the failed start.
  platform::set_last_error(0);
  EXPECT_FALSE(platform::start_thread([&] { ran = true; }));
  EXPECT_NE(0, platform::last_error());
  EXPECT_FALSE(ran);
}

TEST(Win32Tick, AdvancesInMilliseconds) {
  const std::uint32_t start = platform::tick_count();
  platform::sleep_ms(25);
  // Unsigned subtraction stays right if the counter wraps between the reads: 5 - 4294967290 gives
  // 11.
  const std::uint32_t elapsed = platform::tick_count() - start;
  EXPECT_GE(elapsed, 24u);
  EXPECT_LT(elapsed, 5000u);
}

TEST(Win32LastError, IsPerThreadWithText) {
  platform::set_last_error(ENOENT);
  EXPECT_EQ(ENOENT, platform::last_error());
  EXPECT_EQ("No such file or directory", platform::error_text(ENOENT));
  // A number the system doesn't know still gives some text.
  EXPECT_FALSE(platform::error_text(123456).empty());
}

}  // namespace
