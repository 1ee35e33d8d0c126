// The parts of checksvc that are tested in process: its request log, its
// settings and its control handler.
#include "service/check_service.h"
#include "service/request_log.h"
#include "service/settings.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace svc = platform::svc;

// Three records fill the limit exactly and are all kept, so the limit itself is still allowed; the
// fourth shows what happens one line beyond it.
TEST(RequestLog, EmptiesAtOpenAndStaysWithinItsLimit) {
  const std::string path = (qel_test::fresh_dir("log") / "123.txt").string();
  qel_test::write_file(path, "old content\n");
  // Each record is the file's own name and a line feed, "123.txt\n", which is 8 bytes, so the
  // limit is 24.
  checksvc::request_log log(path, 3 * 8);  // room for three lines
  ASSERT_TRUE(log.is_open());
  EXPECT_EQ("", qel_test::slurp(path));
  for (int i = 0; i < 3; ++i) log.record();
  EXPECT_EQ("123.txt\n123.txt\n123.txt\n", qel_test::slurp(path));
  // A fourth line would make 32 bytes, over the limit of 24, so the log starts again and holds
  // that line alone.
  log.record();
  EXPECT_EQ("123.txt\n", qel_test::slurp(path));
}

TEST(RequestLog, UnopenableFileIsReportedAndIgnored) {
  checksvc::request_log log((qel_test::test_dir() / "missing" / "123.txt").string());
  EXPECT_FALSE(log.is_open());
  EXPECT_FALSE(log.error().empty());
  // Must do nothing harmful on a log that never opened; reaching the end of the test is the check.
  log.record();
}

// Builds an argv as main receives it, with a null pointer at the end that the argument count
// leaves out. The pointers lead into the strings of text, so text must outlive the result and stay
// unchanged in size. An empty argument works too, since &arg[0] is then its terminator.
std::vector<char*> arguments(std::vector<std::string>& text) {
  std::vector<char*> argv;
  for (std::string& arg : text) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  return argv;
}

TEST(Settings, DefaultsAndOptions) {
  struct settings_case {
    std::vector<std::string> args;
    int port;
    int timeout;
  };
  // The rows cover the defaults, both ends of the port range, and options placed before and after
  // --service.
  const settings_case cases[] = {
      {{"checksvc"}, 25800, 5},
      {{"checksvc", "--service"}, 25800, 5},
      {{"checksvc", "--service", "--port", "0"}, 0, 5},
      {{"checksvc", "--port", "65535", "--service", "--timeout", "3600"}, 65535, 3600},
  };
  // A copy, because arguments needs strings it can point into without const.
  for (settings_case c : cases) {
    auto argv = arguments(c.args);
    const checksvc::settings s = checksvc::parse_settings(static_cast<int>(c.args.size()), argv.data());
    EXPECT_EQ(c.port, s.port);
    EXPECT_EQ(c.timeout, s.timeout_seconds);
  }
}

TEST(Settings, RejectsWhatItDoesNotKnow) {
  // In order: a missing value, a negative number, trailing text after a number, an empty value, a
  // timeout below the lowest allowed, a number too large, and a word that belongs to no option.
  const std::vector<std::vector<std::string>> cases = {
      {"checksvc", "--port"},          {"checksvc", "--port", "-1"},   {"checksvc", "--port", "25800x"},
      {"checksvc", "--port", ""},      {"checksvc", "--timeout", "0"}, {"checksvc", "--timeout", "99999999999999"},
      {"checksvc", "--service", "x"},
  };
  for (std::vector<std::string> args : cases) {
    auto argv = arguments(args);
    EXPECT_THROW(checksvc::parse_settings(static_cast<int>(args.size()), argv.data()), std::invalid_argument)
        << args.back();
  }
}

TEST(Settings, StateFolderFollowsTheUnitThenXdg) {
  // The variable holds a list separated by colons, and the first entry wins. The test does not
  // create the folder itself, so the directory check shows that state_folder does.
  const std::string unit_folder = (qel_test::test_dir() / "unit-state").string();
  ::setenv("STATE_DIRECTORY", (unit_folder + ":/elsewhere").c_str(), 1);
  EXPECT_EQ(unit_folder, checksvc::state_folder());
  EXPECT_TRUE(boost::filesystem::is_directory(unit_folder));

  ::unsetenv("STATE_DIRECTORY");
  ::setenv("XDG_STATE_HOME", (qel_test::test_dir() / "xdg-state").string().c_str(), 1);
  // The unit's folder is used as it stands, while the XDG folder is shared between programs and
  // gets a "checksvc" step added.
  EXPECT_EQ((qel_test::test_dir() / "xdg-state" / "checksvc").string(), checksvc::state_folder());
}

// The handler acts on a stop only while the service runs. No dispatcher runs
// here, so its status report fails and is traced; the state changes all the same.
TEST(ServiceCtrlHandler, StopsOnlyARunningService) {
  for (svc::state state : {svc::state::start_pending, svc::state::stop_pending, svc::state::stopped}) {
    service_status.current_state = state;
    // A marker that differs from the 4 a handled stop sets, so an ignored stop can be told from
    // one that was acted on.
    service_status.checkpoint = 7;
    g_ServiceStopEvent.store(false);
    ServiceCtrlHandler(svc::service_control_stop);
    EXPECT_EQ(state, service_status.current_state);
    EXPECT_EQ(7u, service_status.checkpoint);
    EXPECT_FALSE(g_ServiceStopEvent.load());
  }

  service_status.current_state = svc::state::running;
  // Sent while the service runs, so only the control code can be the reason that nothing changes.
  ServiceCtrlHandler(svc::service_control_stop + 1);  // not a control it handles
  EXPECT_EQ(svc::state::running, service_status.current_state);
  EXPECT_FALSE(g_ServiceStopEvent.load());

  ServiceCtrlHandler(svc::service_control_stop);
  EXPECT_EQ(svc::state::stop_pending, service_status.current_state);
  EXPECT_EQ(4u, service_status.checkpoint);
  EXPECT_EQ(0u, service_status.controls_accepted);
  EXPECT_TRUE(g_ServiceStopEvent.load());
}

}  // namespace
