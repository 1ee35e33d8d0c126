// The fixture of the main frame's gui tests that run only on a display of
// their own (QEL_OWN_DISPLAY set): they start a window manager there. On top
// of frame_ui it gives the program's first skin (QEL_PROGRAM_SKINS of the
// test's target), a screen saver double the display does not have, and the
// window manager, not started.
// A test's own SetUp returns once this one has skipped or failed.
//
// Thread safety: UI thread (the test's main thread).
#pragma once

#include "platform/desktop/screen_saver.h"
#include "tests/ui/gui/frame_ui.h"
#include "tests/ui/gui/window_manager.h"

#include <boost/filesystem/path.hpp>

#include <cstdlib>

namespace qel_test {

class own_display_frame : public frame_ui {
 protected:
  own_display_frame() : frame_ui(platform::desktop::saver_state::not_available) {}
  void SetUp() override {
    if (!std::getenv("QEL_OWN_DISPLAY")) GTEST_SKIP() << "runs on a display of its own only";
    frame_ui::SetUp();
    ASSERT_TRUE(use_skin(boost::filesystem::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml"));
  }
  void TearDown() override {
    if (std::getenv("QEL_OWN_DISPLAY")) frame_ui::TearDown();
  }
  // Whether SetUp went on to the test's own set-up.
  bool set_up() const { return !IsSkipped() && !HasFatalFailure(); }

  window_manager manager;
};

}  // namespace qel_test
