// The start-up's update step: with a double, which steps run and when the
// client ends; with the real self-update over a data folder holding a
// downloaded installer, which program starts (a recording starter: nothing
// runs) and the end with 0.
#include "client/controllers/update.h"
#include "client/controllers/update_step.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

// Answers each question with a preset value and records the order of the calls, so a test sees
// both which steps ran and which were left out.
class update_double : public qel::update_steps {
 public:
  bool found = false, starts = false, forced = false, newer = false;
  mutable std::vector<std::string> calls;  // has_new_version is const

  void remove_old_installers() override { calls.push_back("remove"); }
  bool find_installer() override {
    calls.push_back("find");
    return found;
  }
  bool run_installer(bool silent) override {
    // The silent flag goes into the recorded text, so a start without it would not match the
    // expected rows.
    calls.push_back(silent ? "run silent" : "run");
    return starts;
  }
  bool is_force() override {
    calls.push_back("force");
    return forced;
  }
  bool has_new_version() const override {
    calls.push_back("newer");
    return newer;
  }
  void start_download() override { calls.push_back("download"); }
};

// The step ends the client only when an installer was found and did start. In the other cases it
// goes on to ask whether an update is required, then whether it is newer, and downloads only if
// both hold.
TEST(UpdateStep, AStartedInstallerEndsTheClientElseOnlyARequiredNewerVersionIsFetched) {
  struct row {
    const char* what;
    bool found, starts, forced, newer;
    std::vector<std::string> calls;
    // Empty when the end function must not be called, which is different from being called with 0.
    std::optional<int> ended;
  };
  // In the first row forced and newer are set as well, yet neither is asked: a started installer
  // ends the step at once. In the last row newer is set but not asked, because the update is not
  // required.
  const row rows[] = {
      {"installer waits and starts", true, true, true, true, {"remove", "find", "run silent"}, 0},
      {"installer does not start", true, false, true, true,
       {"remove", "find", "run silent", "force", "newer", "download"}, std::nullopt},
      {"none, required and newer", false, false, true, true, {"remove", "find", "force", "newer", "download"},
       std::nullopt},
      {"none, required, not newer", false, false, true, false, {"remove", "find", "force", "newer"}, std::nullopt},
      {"none, newer, not required", false, false, false, true, {"remove", "find", "force"}, std::nullopt},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    update_double u;
    u.found = r.found;
    u.starts = r.starts;
    u.forced = r.forced;
    u.newer = r.newer;
    std::optional<int> ended;
    // The returned value and the call of the end function have to agree: true exactly when the
    // client was told to end.
    EXPECT_EQ(r.ended.has_value(), qel::run_update_step(u, [&](int code) { ended = code; }));
    EXPECT_EQ(r.calls, u.calls);
    EXPECT_EQ(r.ended, ended);
  }
}

// The data folder under a temporary folder of the test's own.
class UpdateStepData : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path temp = qel_test::fresh_dir("temp");
    // Has to be set before a qel::update is made, as the updater's data folder is looked up below
    // the temporary folder. Without it the tests would work on the user's own folder.
    setenv("TMPDIR", temp.c_str(), 1);
    data = temp / "Orvane";
    fs::create_directories(data);
  }
  fs::path data;
};

TEST_F(UpdateStepData, ADownloadedInstallerStartsSilentlyAndTheClientEndsWithZero) {
  // The step removes the installer of the version that is running, here 2.000, before it looks for
  // one to start, so only 2.001 is left to be found.
  qel_test::write_file(data / "Orvane_2.000.exe", "the running version's own");
  qel_test::write_file(data / "Orvane_2.001.exe", "the next version's");

  std::vector<std::pair<fs::path, std::vector<std::string>>> started;
  // Takes the place of starting a program: it keeps the path and arguments, and its 0 reports a
  // successful start.
  qel::update u([&](const fs::path& program, const std::vector<std::string>& arguments) {
    started.emplace_back(program, arguments);
    return 0;
  });
  std::optional<int> ended;
  EXPECT_TRUE(qel::run_update_step(u, [&](int code) { ended = code; }));
  EXPECT_EQ(std::optional<int>(0), ended);
  ASSERT_EQ(1u, started.size());
  // The installer is renamed before it is started. The new ending keeps the next start of the
  // client from finding and running it a second time.
  EXPECT_EQ(data / "Orvane_2.001.exe.started", started[0].first);
  EXPECT_EQ(std::vector<std::string>{"/S"}, started[0].second);
  EXPECT_FALSE(fs::exists(data / "Orvane_2.000.exe"));
}

TEST_F(UpdateStepData, AnInstallerThatCannotStartIsKeptAndTheClientGoesOn) {
  qel_test::write_file(data / "Orvane_2.001.exe", "the next version's");

  // A result other than 0 is an error number and means that the program did not start.
  qel::update u([](const fs::path&, const std::vector<std::string>&) { return ENOEXEC; });
  bool ended = false;
  EXPECT_FALSE(qel::run_update_step(u, [&](int) { ended = true; }));
  EXPECT_FALSE(ended);
  // The file is back under its own name, not the one ending in .started, so the next start can
  // find it and try again.
  EXPECT_TRUE(fs::exists(data / "Orvane_2.001.exe"));
}

}  // namespace
