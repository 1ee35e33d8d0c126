// Set-up of the settings dialogs' tests on the headless back end: a program
// skin, the settings loaded from a fresh data folder with a recording
// observer and the shutdown countdown (on a fake timer) attached, the
// desktop's double, and a power layer that only counts: nothing here can
// switch the machine off.
//
// Thread safety: the test's thread (the UI thread).
#pragma once

#include "client/controllers/config_controler.h"
#include "client/ui/app_skin.h"
#include "platform/desktop/desktop_double.h"
#include "platform/power/power.h"
#include "platform/skin/toolkit.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/dialogs/fake_countdown.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qel_test {

inline std::wstring program_skin(const char* name) {
  return (boost::filesystem::path(QEL_PROGRAM_SKINS) / name / "config.xml").wstring();
}

// Each notice of the settings: the shutdown type and minutes it carried.
struct settings_notices : Observer {
  std::vector<std::pair<int, int>> seen;
  void update(Subject* subject) override {
    auto* s = dynamic_cast<qel::config_controler*>(subject);
    seen.emplace_back(s->shuttype, s->time);
  }
};

class settings_dialog_test : public headless_ui {
 protected:
  void SetUp() override {
    load_skin("VelmoraSkin");
    settings.Load();  // a fresh data folder: the defaults, written
    settings.attach(&notices);
    settings.attach(&countdown.controler);
    previous_power = platform::power::install([this] { return ++power_offs, 0; });
    auto d = std::make_unique<platform::desktop::desktop_double>();
    desktop = d.get();
    previous_desktop = platform::desktop::install(std::move(d));
  }
  void TearDown() override {
    platform::desktop::install(std::move(previous_desktop));
    platform::power::install(previous_power);
    EXPECT_EQ(0, power_offs);
    qel::set_app_skin(0);
    platform::skin::ReleaseStyle(skin);
  }
  void load_skin(const char* name) {
    if (skin) {
      qel::set_app_skin(0);
      platform::skin::ReleaseStyle(skin);
    }
    skin = platform::skin::LoadStyleW(program_skin(name).c_str());
    ASSERT_NE(0u, skin);
    qel::set_app_skin(skin);
  }
  // The settings as saved: read back from the file.
  qel::config_controler saved() {
    qel::config_controler again;
    again.Load();
    return again;
  }
  static platform::skin::control find(platform::ui::window& w, const wchar_t* name) {
    return platform::skin::GetPluginByName(w.handle(), name);
  }

  qel_test::fake_countdown countdown;
  std::vector<std::uint64_t>& armed = countdown.armed;
  settings_notices notices;
  qel::config_controler settings;
  platform::desktop::desktop_double* desktop = nullptr;
  platform::skin::skin_handle skin = 0;
  int power_offs = 0;

 private:
  platform::power::back_end previous_power;
  std::unique_ptr<platform::desktop::desktop> previous_desktop;
};

}  // namespace qel_test
