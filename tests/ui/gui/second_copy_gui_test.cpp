// The real client started twice on the test's display: the first copy opens
// its window and takes the one-copy lock; the second, given a protocol link,
// hands it to the first and ends with 0, also when started without a display
// (as a launcher may) and after the language was switched between the two
// starts. Nobody is signed in, so the first copy asks for a sign-in, which
// its tour cancels. Everything (data folder, lock, socket, home) lies in the
// test's own folder.
#include "platform/process/process.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

namespace fs = boost::filesystem;

// Waits up to 60 s for the file to appear.
bool appears(const fs::path& file) {
  for (int i = 0; i < 600; ++i) {
    if (fs::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class SecondCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    home = qel_test::fresh_dir("home");
    ::setenv("HOME", home.string().c_str(), 1);
    data = qel_test::test_dir() / "Orvane";
    socket = fs::path(std::getenv("XDG_RUNTIME_DIR")) / "orvane.socket";
    fs::remove(socket);  // an earlier test's: the new first copy makes its own
    // A second copy that wrongly opened a window of its own fails this tour
    // and ends instead of waiting for ever.
    guard = qel_test::fresh_dir("guard") / "guard.tour";
    qel_test::write_file(guard, "stray wait 5s window NoSuchWindow\n");
  }
  platform::process_outcome second_copy(const std::string& link) {
    return platform::run_process(QEL_ORVANE, {link, "--tour", guard.string(), "--tour-out", guard.parent_path().string()});
  }
  // The same without DISPLAY or WAYLAND_DISPLAY.
  platform::process_outcome second_copy_without_display(const std::string& link) {
    return platform::run_process("/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", QEL_ORVANE, link});
  }

  // Starts the first copy on a tour that waits for the forwarded link; the
  // outcome lands in `first` when it has ended.
  void start_first(const std::string& link) {
    out = qel_test::fresh_dir("first");
    // Each wait is a limit, generous as a slow machine needs: a minute, as a
    // gui script's step has.
    qel_test::write_file(out / "first.tour",
                         "frame wait 60s window MainFrame_Window\n"
                         "linked wait 60s log \"copy_receiver--->link from another copy: " + link + "\"\n"
                         "sign-in wait 60s window login_window3\n"
                         "cancel-sign-in click login_window3 login_button_quxiao\n"
                         "dropped wait 60s log \"not signed in: the link is dropped\"\n");
    runner = std::thread([this] {
      first = platform::run_process(QEL_ORVANE, {"--tour", (out / "first.tour").string(), "--tour-out", out.string()},
                                    65536);
    });
  }
  void TearDown() override {
    if (runner.joinable()) runner.join();
  }

  fs::path home, data, socket, out, guard;
  std::thread runner;
  platform::process_outcome first;
};

TEST_F(SecondCopy, HandsItsLinkToTheFirstAndEnds) {
  const std::string link = "zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|ZGVtbw==";
  start_first(link);
  ASSERT_TRUE(appears(socket)) << "the first copy never listened";
  ASSERT_TRUE(fs::exists(data / "Skin.ini"));
  EXPECT_EQ("ChineseSkin", qel_test::slurp(data / "Skin.ini"));

  const platform::process_outcome second = second_copy(link);
  runner.join();
  EXPECT_TRUE(second.succeeded()) << second.exit_code << ": " << second.output_tail;
  EXPECT_TRUE(first.succeeded()) << first.exit_code << ": " << first.output_tail;
  EXPECT_TRUE(fs::exists(out / "01-frame.png"));
  EXPECT_TRUE(fs::exists(out / "03-sign-in.png"));
}

// A launcher may start the client without DISPLAY: handing the link over
// needs none.
TEST_F(SecondCopy, WithoutADisplayStillHandsItsLinkOver) {
  const std::string link = "zavik://1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d|";
  start_first(link);
  ASSERT_TRUE(appears(socket)) << "the first copy never listened";
  const platform::process_outcome second = second_copy_without_display(link);
  runner.join();
  EXPECT_TRUE(second.succeeded()) << second.exit_code << ": " << second.output_tail;
  EXPECT_TRUE(first.succeeded()) << first.exit_code << ": " << first.output_tail;
}

TEST_F(SecondCopy, StillFindsTheFirstAfterALanguageSwitch) {
  const std::string link = "zavik://2a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d|eA==";
  start_first(link);
  ASSERT_TRUE(appears(socket)) << "the first copy never listened";
  // The tray menu's language switch writes Skin.ini; the next start reads it.
  qel_test::write_file(data / "Skin.ini", "EnglishSkin");

  const platform::process_outcome second = second_copy(link);
  runner.join();
  EXPECT_TRUE(second.succeeded()) << second.exit_code << ": " << second.output_tail;
  EXPECT_TRUE(first.succeeded()) << first.exit_code << ": " << first.output_tail;
}

}  // namespace
