// The fixture of the main frame's gui tests that run only on a display of
// their own (QEL_OWN_DISPLAY set): they start a window manager there. It
// gives the program folder against the local site, the program's first skin
// (QEL_PROGRAM_SKINS of the test's target), the frame's parts with the
// display's screen saver left alone, and the window manager, not started.
// A test's own SetUp returns once this one has skipped or failed.
//
// Thread safety: UI thread (the test's main thread).
#pragma once

#include "client/ui/frame/main_frame.h"
#include "tests/fakesite/web_api.h"
#include "tests/ui/gui/frame_setup.h"
#include "tests/ui/gui/program_folder.h"
#include "tests/ui/gui/skinned_ui.h"
#include "tests/ui/gui/window_manager.h"

#include <boost/filesystem/path.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace qel_test {

class own_display_frame : public skinned_ui {
 protected:
  void SetUp() override {
    if (!std::getenv("QEL_OWN_DISPLAY")) GTEST_SKIP() << "runs on a display of its own only";
    skinned_ui::SetUp();
    enter_program_folder(api);
    ASSERT_TRUE(use_skin(boost::filesystem::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml"));
    parts.make_screen_saver = saver_double(platform::desktop::saver_state::not_available, &saver_asked);
  }
  void TearDown() override {
    if (std::getenv("QEL_OWN_DISPLAY")) skinned_ui::TearDown();
  }
  // Whether SetUp went on to the test's own set-up.
  bool set_up() const { return !IsSkipped() && !HasFatalFailure(); }

  fakesite::web_api api;
  qel::frame_parts parts;
  std::vector<std::string> saver_asked;
  window_manager manager;
};

}  // namespace qel_test
