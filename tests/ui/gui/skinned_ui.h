// The fixture of the gui tests whose windows take their looks from the
// application's skin: use_skin() loads a skin and makes it the application's,
// and the skin is given back before the application goes.
//
// Thread safety: UI thread (the test's main thread).
#pragma once

#include "client/ui/app_skin.h"
#include "platform/skin/toolkit.h"
#include "tests/ui/gui/gui_support.h"

#include <boost/filesystem/path.hpp>

namespace qel_test {

class skinned_ui : public wx_ui {
 protected:
  void TearDown() override {
    drop_skin();
    wx_ui::TearDown();
  }

  // Loads the skin of that config.xml and makes it the application's, in
  // place of the one before; whether it loaded.
  bool use_skin(const boost::filesystem::path& config) {
    drop_skin();
    skin = platform::skin::LoadStyleW(config.wstring().c_str());
    if (skin) qel::set_app_skin(skin);
    return skin != 0;
  }
  // The application without a skin; the one it had released.
  void drop_skin() {
    qel::set_app_skin(0);
    if (skin) platform::skin::ReleaseStyle(skin);
    skin = 0;
  }

  platform::skin::skin_handle skin = 0;
};

}  // namespace qel_test
