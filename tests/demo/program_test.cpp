// The client program's own answers before any window: no display, a bad
// command line, a tour file it cannot run.
#include "platform/process/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct start_case {
  const char* what;
  std::vector<std::string> arguments;
  std::string tour;  // written to tour.txt when not empty
  int code;
  std::string says;
};

TEST(Program, RefusesToStartWithAClearMessage) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  const auto dir = qel_test::fresh_dir("start");
  const std::string tour = (dir / "tour.txt").string();
  const std::vector<start_case> cases = {
      {"no display", {}, "", 1, "there is no display"},
      {"no display, with a tour", {"--tour", tour}, "a wait 1s window MainFrame_Window\n", 1, "there is no display"},
      {"unknown option", {"--fast"}, "", 2, "unknown option --fast"},
      {"unknown action", {"--tour", tour}, "# c\n\na wait 1s window W\nb jump W\n", 2, "tour.txt:4: unknown action \"jump\""},
      {"missing tour file", {"--tour", (dir / "none.txt").string()}, "", 2, "none.txt: cannot be read"},
  };
  for (const start_case& c : cases) {
    if (!c.tour.empty()) qel_test::write_file(tour, c.tour);
    const platform::process_outcome o = platform::run_process(QEL_ORVANE, c.arguments);
    ASSERT_TRUE(o.started) << c.what;
    EXPECT_TRUE(o.exited) << c.what << ": it must not crash";
    EXPECT_EQ(c.code, o.exit_code) << c.what;
    EXPECT_NE(std::string::npos, o.output_tail.find(c.says)) << c.what << ": " << o.output_tail;
  }
}

}  // namespace
