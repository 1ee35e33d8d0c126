// The fixture of the main frame's gui tests: the program folder against the
// local site (api), and the frame's parts with a screen saver double, in the
// state the test's fixture gives (not enabled unless it says otherwise),
// which notes what it is asked in saver_asked. The application's skin comes
// from use_skin().
//
// Thread safety: UI thread (the test's main thread).
#pragma once

#include "client/ui/frame/main_frame.h"
#include "platform/desktop/screen_saver.h"
#include "tests/fakesite/web_api.h"
#include "tests/ui/gui/frame_setup.h"
#include "tests/ui/gui/program_folder.h"
#include "tests/ui/gui/skinned_ui.h"

#include <string>
#include <vector>

namespace qel_test {

class frame_ui : public skinned_ui {
 protected:
  explicit frame_ui(platform::desktop::saver_state saver = platform::desktop::saver_state::not_enabled)
      : saver_(saver) {}
  void SetUp() override {
    skinned_ui::SetUp();
    enter_program_folder(api);
    parts.make_screen_saver = saver_double(saver_, &saver_asked);
  }

  fakesite::web_api api;
  qel::frame_parts parts;
  std::vector<std::string> saver_asked;

 private:
  platform::desktop::saver_state saver_;
};

}  // namespace qel_test
