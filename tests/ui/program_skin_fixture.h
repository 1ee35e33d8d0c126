// qel_test::program_skin_ui: a headless test with one of the program's own
// skins ("VelmoraSkin" unless load() is given another) as the application's
// skin; released after each test.
//
// Thread safety: the test's thread.
#pragma once

#include "client/ui/app_skin.h"
#include "platform/skin/toolkit.h"
#include "tests/platform/skin_fixture.h"

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include <string>

namespace qel_test {

// The config.xml of the program's skin of that folder name.
inline std::wstring program_skin(const char* name) {
  return (boost::filesystem::path(QEL_PROGRAM_SKINS) / name / "config.xml").wstring();
}

class program_skin_ui : public headless_ui {
 protected:
  void SetUp() override { load(program_skin("VelmoraSkin")); }
  void TearDown() override {
    qel::set_app_skin(0);
    platform::skin::ReleaseStyle(skin);
  }
  // Loads the skin of that config.xml and makes it the application's (the
  // one loaded before stays until the caller releases it).
  void load(const std::wstring& config) {
    skin = platform::skin::LoadStyleW(config.c_str());
    ASSERT_NE(0u, skin);
    qel::set_app_skin(skin);
  }
  platform::skin::skin_handle skin = 0;
};

}  // namespace qel_test
