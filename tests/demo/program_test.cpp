// The client program's own answers before any window: no display, a bad
// command line, a tour file it cannot run; and, with no display, later
// copies handing their links to a running first copy (this test, listening
// on the one-copy socket as the first copy does, with the client's own
// receiver when its UI thread is to be busy).
#include "client/ui/copy_receiver.h"
#include "platform/folders/folders.h"
#include "platform/instance/instance.h"
#include "platform/process/process.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>
#include <mutex>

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

// How often the client's logs (those of every process so far, also the
// ones collected into "logs") hold the text.
int in_client_log(const std::string& text) {
  namespace fs = boost::filesystem;
  const fs::path folder = platform::temp_folder() / "Orvane";
  int n = 0;
  if (!fs::is_directory(folder)) return n;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".log") continue;
    const std::string log = qel_test::slurp(entry.path());
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  }
  return n;
}

// No display is needed to hand a link over; the later copy ends with 0 only
// when the first copy took it, and says why otherwise.
TEST(Program, WithoutADisplayALaterCopyHandsItsLinkToTheFirst) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  platform::instance::single_instance first(platform::instance::default_folder(), "orvane");
  ASSERT_TRUE(first.first());
  std::mutex lock;
  std::vector<std::string> taken;
  std::atomic<bool> taking{true};
  ASSERT_TRUE(first.listen([&](const std::string& link) {
    if (!taking) return false;
    std::lock_guard<std::mutex> hold(lock);
    taken.push_back(link);
    return true;
  }));

  const std::string link = "zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|ZGVtbw==";
  struct link_case {
    const char* what;
    std::string link;
    bool taking;
    int code;
    std::string says;  // on standard error and in the log; "" for nothing
  };
  const link_case cases[] = {
      {"a protocol link", link, true, 0, ""},
      {"5,000 bytes", "zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|" + std::string(4955, 'x'), true, 1,
       "cannot be handed over"},
      {"a first copy that is leaving", link, false, 1, "refused"},
  };
  for (const link_case& c : cases) {
    SCOPED_TRACE(c.what);
    taking = c.taking;
    const int logged = c.says.empty() ? 0 : in_client_log(c.says);
    const platform::process_outcome o = platform::run_process(QEL_ORVANE, {c.link});
    ASSERT_TRUE(o.started && o.exited) << o.output_tail;
    EXPECT_EQ(c.code, o.exit_code) << o.output_tail;
    if (!c.says.empty()) {
      EXPECT_NE(std::string::npos, o.output_tail.find(c.says)) << o.output_tail;
      EXPECT_LT(logged, in_client_log(c.says));
    }
  }
  std::lock_guard<std::mutex> hold(lock);
  EXPECT_EQ(std::vector<std::string>{link}, taken);
}

// Three later copies at once while the first copy's UI thread is busy (it
// runs no loop until all three have ended, as during a long call on the
// network): each is told at once that its link was taken and ends with 0;
// once the UI thread is free the three links reach the window, each once.
TEST(Program, LaterCopiesWhileTheFirstIsBusyAreAllTakenAndAdded) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  auto* headless = new platform::ui::headless_backend;
  platform::ui::application app{std::unique_ptr<platform::ui::backend>(headless)};
  platform::ui::window main_window;
  ASSERT_TRUE(main_window.create_frame(L"main"));
  std::vector<std::wstring> added;
  qel::copy_receiver receiver(main_window, [] { return true; },
                              [&](const std::wstring& link) { added.push_back(link); });
  ASSERT_TRUE(receiver.create());
  platform::instance::single_instance first(platform::instance::default_folder(), "orvane");
  ASSERT_TRUE(first.first());
  ASSERT_TRUE(first.listen(receiver.handler()));

  const std::vector<std::wstring> links = {L"zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c51|",
                                           L"zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c52|",
                                           L"zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c53|"};
  std::vector<std::future<platform::process_outcome>> copies;
  for (const std::wstring& link : links) {
    const std::string text(link.begin(), link.end());
    copies.push_back(std::async(std::launch::async, [text] { return platform::run_process(QEL_ORVANE, {text}); }));
  }
  for (auto& copy : copies) {
    const platform::process_outcome o = copy.get();
    ASSERT_TRUE(o.started && o.exited) << o.output_tail;
    EXPECT_EQ(0, o.exit_code) << o.output_tail;
  }
  EXPECT_TRUE(added.empty());
  headless->pump();
  std::sort(added.begin(), added.end());
  EXPECT_EQ(links, added);
}

}  // namespace
