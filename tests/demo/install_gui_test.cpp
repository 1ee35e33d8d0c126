// The installed client: `cmake --install` puts the program, its web view
// module, both skin folders and the URL table side by side, and the
// installed program opens its frame (a short tour on the test's display),
// trusting the authorities of a trusted.pem beside it.
#include "platform/process/process.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace {

namespace fs = boost::filesystem;

TEST(InstalledClient, HasItsFilesBesideItAndOpensItsFrame) {
  const fs::path prefix = qel_test::fresh_dir("prefix");
  const platform::process_outcome install = platform::run_process(
      QEL_CMAKE, {"--install", QEL_BUILD_DIR, "--prefix", prefix.string(), "--component", "client"});
  ASSERT_TRUE(install.succeeded()) << install.output_tail;

  const fs::path bin = prefix / "bin";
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

}  // namespace
