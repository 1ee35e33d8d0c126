// Set-up shared by the dialogs' headless tests: the program's skin loaded as
// the application's, the local site with the URL table pointing at it in a
// fresh program folder, and the desktop's recording double.
//
// Thread safety: the test's thread (the headless UI thread).
#pragma once

#include "client/ui/app_skin.h"
#include "platform/desktop/desktop_double.h"
#include "platform/skin/toolkit.h"
#include "tests/fakesite/web_api.h"
#include "tests/platform/skin_fixture.h"

#include <functional>
#include <string>

namespace qel_test {

class dialog_test : public headless_ui {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the program skin of that name (VelmoraSkin, Skin_EN) as the
  // application's, replacing the one loaded.
  void use_skin(const char* name);
  // Writes the URL table of the site, with the attribute's value replaced
  // (or added to the root when absent).
  void write_url_table(const std::string& attribute = "", const std::string& value = "");

  static platform::skin::control find(platform::ui::dialog& d, const wchar_t* name) {
    return platform::skin::GetPluginByName(d.handle(), name);
  }
  // A scripted answer that types the text into the edit box.
  static void type(platform::ui::dialog& d, const wchar_t* name, const std::wstring& text) {
    platform::skin::edit_text(find(d, name), text);
  }

  fakesite::web_api api;
  platform::desktop::desktop_double* desktop = nullptr;
  platform::skin::skin_handle skin = 0;
};

}  // namespace qel_test
