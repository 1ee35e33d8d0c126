// The installed client: `cmake --install` puts the program, its web view
// module, both skin folders and the URL table side by side, and the
// installed program opens its frame (a short tour on the test's display),
// trusting the authorities of a trusted.pem beside it; on a site that keeps
// silent, the program ends within 2 s of the Exit chosen in its menu.
#include "platform/folders/folders.h"
#include "platform/process/process.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace {

namespace fs = boost::filesystem;

// The program installed into a fresh prefix; its folder.
fs::path install_client() {
  const fs::path prefix = qel_test::fresh_dir("prefix");
  const platform::process_outcome install = platform::run_process(
      QEL_CMAKE, {"--install", QEL_BUILD_DIR, "--prefix", prefix.string(), "--component", "client"});
  EXPECT_TRUE(install.succeeded()) << install.output_tail;
  return prefix / "bin";
}

// Seconds since midnight of the first client log line holding the text (in
// the logs of every process so far, also those collected into "logs"); -1
// when there is none.
double logged_at(const std::string& text) {
  const fs::path folder = platform::temp_folder() / "Orvane";
  if (!fs::is_directory(folder)) return -1;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".log") continue;
    const std::string log = qel_test::slurp(entry.path());
    const std::size_t at = log.find(text);
    if (at == std::string::npos) continue;
    // "N: [2026-Dec-14 10:33:19.666365]:..." -- the time after the blank.
    const std::size_t line = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    const std::size_t time = log.find(' ', log.find('[', line)) + 1;
    const int h = std::stoi(log.substr(time, 2)), m = std::stoi(log.substr(time + 3, 2));
    return h * 3600 + m * 60 + std::stod(log.substr(time + 6, 9));
  }
  return -1;
}

TEST(InstalledClient, HasItsFilesBesideItAndOpensItsFrame) {
  const fs::path bin = install_client();
  for (const char* file : {"orvane", "orvane-join", "qel_web_view_wx.so", "urlconfig.xml", "VelmoraSkin/config.xml",
                           "VelmoraSkin/main_frame.xrc", "Skin_EN/config.xml", "Skin_EN/main_frame.xrc"}) {
    EXPECT_TRUE(fs::is_regular_file(bin / file)) << file;
  }

  // A site of its own comes with its certificates' authority beside the program.
  qel_test::write_file(bin / "trusted.pem", "-----BEGIN CERTIFICATE-----\n");
  const fs::path out = qel_test::fresh_dir("tour");
  qel_test::write_file(out / "frame.tour",
                       "frame wait 20s window MainFrame_Window\n"
                       "trusted wait 1s log \"trusting the authorities of " + (bin / "trusted.pem").string() + "\"\n");
  const platform::process_outcome run = platform::run_process(
      bin / "orvane", {"--tour", (out / "frame.tour").string(), "--tour-out", out.string()}, 65536);
  EXPECT_TRUE(run.succeeded()) << run.output_tail;
  EXPECT_TRUE(fs::exists(out / "01-frame.png"));
  EXPECT_TRUE(fs::exists(out / "index.html"));
}

// The start page's list is asked for and never comes: Exit, chosen in the
// menu of a right click on the caption (no tray here), ends the program
// within 2 s all the same.
TEST(InstalledClient, LeavesWithinTwoSecondsWhileTheSiteKeepsSilent) {
  fakesite::web_api api;
  fakesite::reply stalled = fakesite::reply::text("late");
  stalled.delay = std::chrono::hours(1);
  api.http().on("POST", fakesite::web_api::recommend_path, stalled);
  const fs::path bin = install_client();
  qel_test::write_file(bin / "urlconfig.xml", api.urlconfig());
  fs::copy_file(fakesite::ca_file(), bin / "trusted.pem", fs::copy_options::overwrite_existing);

  const fs::path out = qel_test::fresh_dir("tour");
  qel_test::write_file(out / "leave.tour",
                       "frame      wait 20s window MainFrame_Window\n"
                       "asked      pause 1500\n"
                       "exit-item  menu \"#2050\"\n"
                       "exit       rclick MainFrame_Window 300 30\n"
                       "never      wait 20s window NoSuchWindow\n");
  const platform::process_outcome run = platform::run_process(
      bin / "orvane", {"--tour", (out / "leave.tour").string(), "--tour-out", out.string()}, 65536);
  ASSERT_TRUE(run.started && run.exited) << run.output_tail;
  EXPECT_FALSE(api.received(fakesite::web_api::recommend_path).empty()) << "the list was never asked for";
  const double left = logged_at("CMainFrame::ExitClient--->leaving");
  const double ended = logged_at("run_client()--->peak memory");
  ASSERT_GE(left, 0) << run.output_tail;
  ASSERT_GE(ended, 0) << run.output_tail;
  EXPECT_LT(ended - left, 2.0);
}

}  // namespace
