// Switching off: the refusing default, installed doubles, and the systemctl
// back end run against a recording script (never the real program).
#include "platform/power/power.h"

#include "tests/support/client_checks.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

namespace fs = boost::filesystem;
namespace power = platform::power;

// A script standing in for systemctl: writes its words to `record` and exits
// with `status`.
fs::path recording_script(const fs::path& record, int status) {
  const fs::path script = qel_test::fresh_dir("bin dir") / "systemctl";
  qel_test::write_file(script, "#!/bin/sh\nprintf '[%s]' \"$@\" > '" + record.string() + "'\nexit " +
                                   std::to_string(status) + "\n");
  fs::permissions(script, fs::owner_all);
  return script;
}

TEST(Power, RefusesUntilABackEndIsInstalled) {
  EXPECT_EQ(power::power_off(), EPERM);
  EXPECT_NE(qel_test::client_log().find("power::power_off--->未安装关机方式,不关机"), std::string::npos);
}

TEST(Power, TheInstalledBackEndAnswersUntilReplaced) {
  int calls = 0;
  const power::back_end previous = power::install([&calls] { return ++calls == 1 ? 0 : 5; });
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous(), EPERM);  // the default
  EXPECT_EQ(power::power_off(), 0);
  EXPECT_EQ(power::power_off(), 5);
  EXPECT_EQ(calls, 2);
  power::install(nullptr);
  EXPECT_EQ(power::power_off(), EPERM);
  EXPECT_EQ(calls, 2);
}

TEST(Power, SystemctlBackEndRunsItsWordsAndGivesTheExitStatus) {
  const fs::path record = qel_test::test_dir() / "words";
  power::install(power::systemctl_back_end(recording_script(record, 0)));
  EXPECT_EQ(power::power_off(), 0);
  EXPECT_EQ(qel_test::slurp(record), "[--no-ask-password][poweroff]");

  power::install(power::systemctl_back_end(recording_script(record, 3)));
  EXPECT_EQ(power::power_off(), 3);
}

TEST(Power, SystemctlBackEndRunsNothingButAnAbsolutePath) {
  EXPECT_EQ(power::systemctl_back_end("systemctl")(), EINVAL);
  EXPECT_EQ(power::systemctl_back_end(qel_test::test_dir() / "missing")(), ENOENT);
}

}  // namespace
