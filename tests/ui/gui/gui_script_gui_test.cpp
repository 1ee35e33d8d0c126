// The gui tests' step script itself: a step whose state never comes fails
// the test there, by its number and line, with a picture of the screen, and
// ends the loops that run the script (a modal dialog's, then the main loop)
// instead of running the steps after it.
#include "tests/ui/gui/gui_support.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest-spi.h>
#include <wx/dialog.h>

#include <cstdlib>
#include <string>

namespace {

namespace fs = boost::filesystem;

class GuiScript : public qel_test::wx_ui {
 protected:
  void SetUp() override {
    qel_test::wx_ui::SetUp();
    // A short limit: the step below is never ready.
    ::setenv("QEL_TEST_TIME_SCALE", "0.02", 1);
  }
  void TearDown() override {
    ::unsetenv("QEL_TEST_TIME_SCALE");
    qel_test::wx_ui::TearDown();
  }

  static fs::path picture(int step) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return fs::path(QEL_SCREENSHOT_DIR) / ("not_ready_" + std::string(info->test_suite_name()) + "_" + info->name() +
                                           "_step_" + std::to_string(step) + ".png");
  }
};

TEST_F(GuiScript, TheLimitScalesWithTheEnvironment) {
  EXPECT_EQ(1200, qel_test::gui_script::step_limit_ms());
  ::setenv("QEL_TEST_TIME_SCALE", "3", 1);
  EXPECT_EQ(180000, qel_test::gui_script::step_limit_ms());
  for (const char* unreadable : {"", "x", "-1", "0", "2s"}) {
    ::setenv("QEL_TEST_TIME_SCALE", unreadable, 1);
    EXPECT_EQ(60000, qel_test::gui_script::step_limit_ms()) << '"' << unreadable << '"';
  }
}

TEST_F(GuiScript, AStepNeverReadyFailsByItsLineWithAPictureAndEndsTheMainLoop) {
  fs::remove(picture(2));
  bool first = false, after = false;
  qel_test::gui_script script;
  const int line = __LINE__ + 2;
  script.then(10, [&] { first = true; })
      .when([] { return false; }, [&] { after = true; })
      .then(10, [&] { after = true; });
  EXPECT_NONFATAL_FAILURE(
      {
        script.start();
        app().run();
      },
      "step 2 of 3 (gui_script_gui_test.cpp:" + std::to_string(line) + ") was not ready after 1 s");
  EXPECT_TRUE(first);
  EXPECT_FALSE(after);
  EXPECT_TRUE(script.failed());
  EXPECT_TRUE(fs::exists(picture(2))) << picture(2);
}

TEST_F(GuiScript, AStepNeverReadyUnderAModalDialogEndsTheDialogAndTheMainLoop) {
  bool dialog_ended = false, after = false;
  qel_test::gui_script script;
  script.then(10, [&] {
          wxDialog dialog(nullptr, wxID_ANY, "waiting");
          dialog.ShowModal();
          dialog_ended = true;
        })
      .when([] { return false; }, [&] { after = true; });
  EXPECT_NONFATAL_FAILURE(
      {
        script.start();
        app().run();
      },
      "step 2 of 2");
  EXPECT_TRUE(dialog_ended);
  EXPECT_FALSE(after);
}

}  // namespace
