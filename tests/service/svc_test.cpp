// The service-manager stand-in: dispatcher, control handler and status reports,
// driven in this process by a service main function of the test's own.
#include "platform/svc/svc.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace svc = platform::svc;

// The service main functions and the control handler return nothing, so they leave what they saw
// in these variables for the test to check after run returns. The control is atomic because
// stop_self polls it on one thread while the handler stores it on another.
std::vector<std::string> seen_arguments;
std::thread::id service_main_thread;
std::thread::id handler_thread;
std::atomic<std::uint32_t> received_control{0};
std::uint32_t stopped_exit_code = 0;

std::vector<char*> arguments(std::vector<std::string>& text) {
  std::vector<char*> argv;
  for (std::string& arg : text) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  return argv;
}

// Takes args by value so that the strings behind argv live until start_dispatcher returns.
std::uint32_t run(svc::service_main_function main, std::vector<std::string> args) {
  auto argv = arguments(args);
  return svc::start_dispatcher({"Test Service", main}, static_cast<int>(args.size()), argv.data());
}

void record_arguments(int argc, char** argv) {
  service_main_thread = std::this_thread::get_id();
  seen_arguments.assign(argv, argv + argc);
}

TEST(Dispatcher, WithoutTheServiceArgumentRunsNothing) {
  EXPECT_EQ(svc::error_failed_service_controller_connect, run(record_arguments, {"prog", "--port", "1"}));
  // Holds only while no earlier test in this process has filled seen_arguments, so this test must
  // stay ahead of the next one.
  EXPECT_TRUE(seen_arguments.empty());
}

TEST(Dispatcher, RunsTheServiceOnItsOwnThreadWithItsArguments) {
  EXPECT_EQ(svc::no_error, run(record_arguments, {"prog", "--port", "1", "--service"}));
  // The program name gives way to the service name and --service is taken out; the other arguments
  // keep their order.
  EXPECT_EQ((std::vector<std::string>{"Test Service", "--port", "1"}), seen_arguments);
  EXPECT_NE(std::this_thread::get_id(), service_main_thread);
}

void ignore_control(std::uint32_t) {}

void register_and_report(int, char**) {
  // Registration is refused for a name other than the dispatched service and for a null handler;
  // neither refusal spoils the valid registration that follows.
  EXPECT_EQ(nullptr, svc::register_handler("Other Service", ignore_control));
  EXPECT_EQ(nullptr, svc::register_handler("Test Service", nullptr));
  const svc::status_handle handle = svc::register_handler("Test Service", ignore_control);
  ASSERT_NE(nullptr, handle);
  EXPECT_FALSE(svc::set_status(nullptr, svc::service_status{}));
  svc::service_status status;
  status.current_state = svc::state::running;
  EXPECT_TRUE(svc::set_status(handle, status));
  status.current_state = svc::state::stopped;
  // Set by the test before the dispatcher starts, since this function has no parameter to carry
  // it.
  status.win32_exit_code = stopped_exit_code;
  EXPECT_TRUE(svc::set_status(handle, status));
}

TEST(Dispatcher, HandlesAndStatusesLiveWhileItRuns) {
  // The same call fails before and after the run, and succeeds inside it, so a handle can be had
  // only while the dispatcher is active.
  EXPECT_EQ(nullptr, svc::register_handler("Test Service", ignore_control));
  EXPECT_EQ(svc::no_error, run(register_and_report, {"prog", "--service"}));
  EXPECT_EQ(nullptr, svc::register_handler("Test Service", ignore_control));
}

TEST(Dispatcher, ExitStatusFollowsTheLastStoppedReport) {
  struct exit_case {
    std::uint32_t reported;
    int exit_status;
  };
  // A process exit status has 8 bits. Codes up to 255 pass through unchanged; 1063 would be cut to
  // 39 (1063 - 4 * 256), so a general failure of 1 is expected instead.
  for (const exit_case c : {exit_case{0, 0}, exit_case{98, 98}, exit_case{255, 255}, exit_case{1063, 1}}) {
    stopped_exit_code = c.reported;
    ASSERT_EQ(svc::no_error, run(register_and_report, {"prog", "--service"}));
    EXPECT_EQ(c.exit_status, svc::stopped_exit_status()) << c.reported;
  }
}

void record_control(std::uint32_t control) {
  // Written before the atomic store, so whoever sees the control also sees the thread id.
  handler_thread = std::this_thread::get_id();
  received_control.store(control);
}

// Registers, sends the process a SIGTERM and waits (bounded) for the control.
void stop_self(int, char**) {
  // The handler must be in place before the signal is sent; if registration fails, the function
  // returns here and no signal goes out.
  ASSERT_NE(nullptr, svc::register_handler("Test Service", record_control));
  ::kill(::getpid(), SIGTERM);
  // With the deadline, a signal that gets lost shows as a failed check in the test and not as a
  // hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (received_control.load() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(Dispatcher, SigtermBecomesAStopControlOnTheDispatchersThread) {
  EXPECT_EQ(svc::no_error, run(stop_self, {"prog", "--service"}));
  EXPECT_EQ(svc::service_control_stop, received_control.load());
  EXPECT_EQ(std::this_thread::get_id(), handler_thread);
}

void run_again(int, char**) {
  // Runs inside the service main of an active dispatcher, so the inner start must be turned away
  // with its own error code, while the outer run still ends with no_error.
  EXPECT_EQ(svc::error_service_already_running, run(record_arguments, {"prog", "--service"}));
}

TEST(Dispatcher, OneAtATime) { EXPECT_EQ(svc::no_error, run(run_again, {"prog", "--service"})); }

}  // namespace
