// The shutdown countdown against a fake timer and a recording power back end:
// what each save arms or cancels, and what firing does. Nothing here can
// switch the machine off: the power layer refuses until a test installs its
// double.
#include "client/controllers/config_controler.h"
#include "client/controllers/shutdown_controler.h"
#include "client/controllers/shutdown_windows.h"
#include "platform/power/power.h"
#include "tests/support/client_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace mm = platform::mmtimer;

// Records every set and kill; hands out ids 1, 2, ... (or 0 when told to
// fail) and keeps the last callback to fire it by hand.
struct fake_timer {
  std::vector<std::string> events;
  // The id of the next successful set. A failing set returns 0 and does not use up a number.
  mm::timer_id next = 1;
  bool fail = false;
  mm::callback last_function = nullptr;
  // Starts at a value other than the expected 0, so the check of the user argument fails if
  // nothing was passed.
  std::uintptr_t last_user = 99;
  unsigned last_resolution = 0;

  // Both functions hold a pointer to this object, so it has to outlive the controller they are
  // given to.
  qel::shutdown_controler::timer_calls calls() {
    return {[this](std::uint64_t delay, unsigned resolution, mm::callback function, std::uintptr_t user) {
              last_function = function;
              last_user = user;
              last_resolution = resolution;
              const mm::timer_id id = fail ? 0 : next++;
              // The id is part of the text, so a test can see which timer a later kill refers to.
              // A refused set is recorded too, as "#0".
              events.push_back("set " + std::to_string(delay) + " #" + std::to_string(id));
              return id;
            },
            [this](mm::timer_id id) {
              events.push_back("kill #" + std::to_string(id));
              return true;
            }};
  }
};

// The two settings that decide about the countdown: the type, of which only 3 arms it, and the
// minutes.
struct save {
  int shuttype;
  int time;
};

// The events of one controller given these saves, "end", then what its
// destruction does.
std::vector<std::string> events_of(const std::vector<save>& saves) {
  // Declared outside the block because the controller may still call the timer's kill while it is
  // being destroyed.
  fake_timer timer;
  {
    qel::shutdown_controler controller(timer.calls());
    qel::config_controler settings;
    for (const save& s : saves) {
      settings.shuttype = s.shuttype;
      settings.time = s.time;
      controller.update(&settings);
    }
    // Splits the record: what follows "end" comes from the controller's destructor, which kills a
    // countdown that is still running.
    timer.events.push_back("end");
  }
  return timer.events;
}

using events = std::vector<std::string>;

// A save first kills a running countdown, even when the new settings arm nothing. Type 3 with more
// than 0 minutes then sets a new one in milliseconds: 30 minutes give 30 * 60000 = 1800000. 40,000
// minutes give 2400000000, which no longer fits a signed 32-bit number, so the product has to be
// formed in 64 bits.
TEST(ShutdownControler, EachSaveArmsOrCancelsTheCountdown) {
  const struct {
    const char* name;
    std::vector<save> saves;
    events expected;
  } rows[] = {
      {"type 3 twice restarts the full countdown", {{3, 30}, {3, 30}},
       {"set 1800000 #1", "kill #1", "set 1800000 #2", "end", "kill #2"}},
      {"type 1 cancels", {{3, 30}, {1, 30}}, {"set 1800000 #1", "kill #1", "end"}},
      {"type 2 cancels too", {{3, 30}, {2, 30}}, {"set 1800000 #1", "kill #1", "end"}},
      {"types 1 and 2 arm nothing", {{1, 15}, {2, 15}, {7, 15}}, {"end"}},
      {"0 minutes arm nothing", {{3, 0}}, {"end"}},
      {"negative minutes arm nothing", {{3, -5}}, {"end"}},
      {"0 minutes still cancel", {{3, 30}, {3, 0}}, {"set 1800000 #1", "kill #1", "end"}},
      {"40,000 minutes do not overflow", {{3, 40000}}, {"set 2400000000 #1", "end", "kill #1"}},
      {"the largest minutes", {{3, 2147483647}}, {"set 128849018820000 #1", "end", "kill #1"}},
  };
  for (const auto& row : rows) EXPECT_EQ(row.expected, events_of(row.saves)) << row.name;
}

TEST(ShutdownControler, ArmsTimerProcOneShotAndLogsWhatItRefuses) {
  fake_timer timer;
  qel::shutdown_controler controller(timer.calls());
  qel::config_controler settings;
  settings.shuttype = 3;
  // The type would arm the countdown but the minutes do not, and this case leaves a line in the
  // log.
  settings.time = 0;
  controller.update(&settings);
  EXPECT_NE(qel_test::client_log().find("定时关机的分钟数无效"), std::string::npos);

  settings.time = 1;
  controller.update(&settings);
  EXPECT_EQ(timer.last_function, &TimerProc);
  EXPECT_EQ(timer.last_resolution, 1u);
  EXPECT_EQ(timer.last_user, 0u);

  // The old countdown is killed before the new one is set, so after a failed start none is
  // running. The id 0 stands for no timer and must not be killed later.
  timer.fail = true;
  controller.update(&settings);
  EXPECT_NE(qel_test::client_log().find("shutdown_controler::update--->启动定时器失败"), std::string::npos);
  EXPECT_EQ((events{"set 60000 #1", "kill #1", "set 60000 #0"}), timer.events);  // nothing left to kill
}

TEST(ShutdownControler, FiringSwitchesOffOnceWhoeverCallsAgain) {
  int requests = 0;
  // A result of 0 means the request was accepted. From then on further calls are only logged and
  // do not reach the back end.
  platform::power::install([&requests] {
    ++requests;
    return 0;
  });
  TimerProc(1, 0, 0, 0, 0);
  EXPECT_EQ(requests, 1);
  EXPECT_NE(qel_test::client_log().find("TimerProc--->执行关机操作"), std::string::npos);

  TimerProc(1, 0, 0, 0, 0);
  // Takes the same path as the timer's callback, so the two routes share the record of an accepted
  // request and cannot both switch off.
  qel::shutdown_windows();  // the main frame, all transfers done
  EXPECT_EQ(requests, 1);
  EXPECT_NE(qel_test::client_log().find("TimerProc--->关机请求已被接受,不再重复"), std::string::npos);
}

TEST(ShutdownControler, ARefusedRequestLogsItsCodeAndMayBeTriedAgain) {
  int requests = 0;
  platform::power::install([&requests] {
    ++requests;
    // Any result but 0 is an error code. It is logged and the request does not count as accepted,
    // so the next call reaches the back end again and the count becomes 2.
    return 1314;
  });
  TimerProc(1, 0, 0, 0, 0);
  EXPECT_NE(qel_test::client_log().find("TimerProc--->执行关机操作失败,错误码:1314"), std::string::npos);
  qel::shutdown_windows();
  EXPECT_EQ(requests, 2);
}

TEST(ShutdownControler, WithoutAnInstalledBackEndNothingIsSwitchedOff) {
  qel::shutdown_windows();
  const std::string log = qel_test::client_log();
  EXPECT_NE(log.find("power::power_off--->未安装关机方式,不关机"), std::string::npos);
  // The line bears TimerProc's name although shutdown_windows was called, since both run the same
  // code.
  EXPECT_NE(log.find("TimerProc--->执行关机操作失败,错误码:1"), std::string::npos);  // EPERM
}

}  // namespace
