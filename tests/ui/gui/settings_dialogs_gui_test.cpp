// The system settings and scheduled-shutdown dialogs as real windows in both
// skins: photographed page by page, answered by real clicks and a real
// choice in a list. The power layer only counts and the countdown runs on a
// fake timer: nothing here can switch the machine off.
#include "client/controllers/config_controler.h"
#include "client/core/ui_text.h"
#include "client/ui/dialogs/mini_shutoff.h"
#include "client/ui/dialogs/xitong_shezhi.h"
#include "platform/desktop/desktop_double.h"
#include "platform/power/power.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/ui/dialogs/fake_countdown.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/skinned_ui.h"

#include <wx/uiaction.h>
#include <wx/window.h>

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform::skin;

class SettingsDialogsGui : public qel_test::skinned_ui {
 protected:
  void SetUp() override {
    skinned_ui::SetUp();
    settings.Load();
    settings.autorun = false;
    settings.attach(&countdown.controler);
    previous_power = platform::power::install([this] { return ++power_offs, 0; });
    previous_desktop = platform::desktop::install(std::make_unique<platform::desktop::desktop_double>());
  }
  void TearDown() override {
    platform::desktop::install(std::move(previous_desktop));
    platform::power::install(previous_power);
    EXPECT_EQ(0, power_offs);
    skinned_ui::TearDown();
  }
  void load_skin(const char* name) {
    ASSERT_TRUE(use_skin(boost::filesystem::path(QEL_PROGRAM_SKINS) / name / "config.xml"));
    if (std::string(name) == "Skin_EN") qel::use_english_texts();
  }
  wxWindow* native(platform::ui::window& w, const wchar_t* name) {
    return presenter->native(GetPluginByName(w.handle(), name));
  }
  static wxWindow* top(platform::ui::window& w) { return platform::ui::wx_backend::native(w.handle()); }
  void photograph(platform::ui::window& w, const std::string& picture) {
    EXPECT_TRUE(qel_test::save_screenshot(top(w), QEL_SCREENSHOT_DIR, picture));
  }
  // A click near the left edge: a check box's or radio button's mark.
  void click_mark(platform::ui::window& w, const wchar_t* name) {
    wxWindow* target = native(w, name);
    ASSERT_NE(nullptr, target);
    const wxRect r = target->GetScreenRect();
    wxUIActionSimulator user;
    user.MouseMove(r.x + std::min(10, r.width / 2), r.y + r.height / 2);
    user.MouseClick();
  }
  // The dialog is mapped, so real input reaches it.
  bool shown(platform::ui::window& w) { return qel_test::on_screen(top(w)); }
  // The control is on the screen where wxWidgets put it: a click there hits it.
  bool clickable(platform::ui::window& w, const wchar_t* name) {
    wxWindow* target = native(w, name);
    return qel_test::on_screen(target) && qel_test::placed(target);
  }
  // How long a click that closes the dialog may take before the script gives
  // up on it: as long as any step may wait, so a slow machine is no fault.
  static int give_up_ms() { return qel_test::gui_script::step_limit_ms(); }

  qel_test::fake_countdown countdown;
  std::vector<std::uint64_t>& armed = countdown.armed;
  qel::config_controler settings;
  int power_offs = 0;

 private:
  platform::power::back_end previous_power;
  std::unique_ptr<platform::desktop::desktop> previous_desktop;
};

TEST_F(SettingsDialogsGui, ARealClickOnOkSavesTheSettings) {
  load_skin("VelmoraSkin");
  settings.shuttype = 1;
  settings.time = 45;
  settings.Save();
  armed.clear();
  CXitongShezhi dialog;
  dialog.set_config(&settings);
  qel_test::gui_script script;
  script.when([&] { return shown(dialog); }, [&] {})
      .then(200, [&] { photograph(dialog, "settings_basic"); })
      // Each click once what it clicks is on the screen where it belongs, and
      // each picture once the click took (clicks reach the dialog late on a
      // loaded machine).
      .when([&] { return clickable(dialog, L"xitongshezhi_tab_guanji"); },
            [&] { qel_test::click_on(native(dialog, L"xitongshezhi_tab_guanji")); })
      .when([&] { return clickable(dialog, L"dingshiguanji_radio_quxiaoguanjishijian"); },
            [&] { photograph(dialog, "settings_shutdown_off"); })
      .then(100, [&] { click_mark(dialog, L"dingshiguanji_radio_quxiaoguanjishijian"); })
      .when([&] { return GetPluginByName(dialog.handle(), L"dingshiguanji_radio_quxiaoguanjishijian").check() != 0; },
            [&] { photograph(dialog, "settings_shutdown_on"); })
      .when([&] { return clickable(dialog, L"dingshiguanji_radio_zhidingguanji"); },
            [&] { click_mark(dialog, L"dingshiguanji_radio_zhidingguanji"); })
      .when([&] { return GetPluginByName(dialog.handle(), L"guanjishezhi_combo_time").enabled(); }, [] {})
      .then(300, [&] { photograph(dialog, "settings_shutdown_timed"); })
      .when([&] { return clickable(dialog, L"xitongshezhi_tab_shengji"); },
            [&] { qel_test::click_on(native(dialog, L"xitongshezhi_tab_shengji")); })
      .then(300, [&] { photograph(dialog, "settings_update"); })
      .when([&] { return clickable(dialog, L"xitongshezhi_queding"); },
            [&] { qel_test::click_on(native(dialog, L"xitongshezhi_queding")); })
      .then(give_up_ms(), [&] { dialog.end_dialog(99); });  // never reached when the click works
  script.start();
  EXPECT_EQ(platform::ui::IDOK, dialog.do_modal());
  qel::config_controler again;
  again.Load();
  EXPECT_EQ(3, again.shuttype);
  EXPECT_EQ(45, again.time);
  EXPECT_EQ((std::vector<std::uint64_t>{45 * 60000}), armed);
}

TEST_F(SettingsDialogsGui, TheEnglishSettingsPages) {
  load_skin("Skin_EN");
  settings.shuttype = 2;
  settings.maxdowncount = 5;
  CXitongShezhi dialog;
  dialog.set_config(&settings);
  qel_test::gui_script script;
  script.when([&] { return shown(dialog); }, [&] {})
      .then(200, [&] { photograph(dialog, "settings_basic_en"); })
      .when([&] { return clickable(dialog, L"xitongshezhi_tab_guanji"); },
            [&] { qel_test::click_on(native(dialog, L"xitongshezhi_tab_guanji")); })
      .when([&] { return clickable(dialog, L"dingshiguanji_radio_quxiaoguanjishijian"); }, [] {})
      .then(300, [&] { photograph(dialog, "settings_shutdown_en"); })
      .when([&] { return clickable(dialog, L"xitongshezhi_tab_shengji"); },
            [&] { qel_test::click_on(native(dialog, L"xitongshezhi_tab_shengji")); })
      .then(300, [&] { photograph(dialog, "settings_update_en"); })
      .when([&] { return clickable(dialog, L"xitongshezhi_quxiao"); },
            [&] { qel_test::click_on(native(dialog, L"xitongshezhi_quxiao")); })
      .then(give_up_ms(), [&] { dialog.end_dialog(99); });
  script.start();
  EXPECT_EQ(platform::ui::IDCANCEL, dialog.do_modal());
}

TEST_F(SettingsDialogsGui, ARealChoiceInTheShutdownTimeList) {
  load_skin("VelmoraSkin");
  settings.shuttype = 3;
  settings.time = 45;
  settings.Save();
  armed.clear();
  CMiniShutoff dialog;
  dialog.set_config(&settings);
  auto list = [&] { return GetPluginByName(dialog.handle(), L"dingshiguanji_time"); };
  qel_test::gui_script script;
  script.when([&] { return shown(dialog); }, [&] {})
      .then(200, [&] {
        photograph(dialog, "shutdown");
        EXPECT_FALSE(native(dialog, L"dingshiguanji_time")->IsEnabled());
      })
      .when([&] { return clickable(dialog, L"dingshiguanji_radio_shijian"); },
            [&] { click_mark(dialog, L"dingshiguanji_radio_shijian"); })
      .when([&] {
              return native(dialog, L"dingshiguanji_time")->IsEnabled() && clickable(dialog, L"dingshiguanji_time");
            },
            [&] { qel_test::click_on(native(dialog, L"dingshiguanji_time")); })
      .when([&] { return qel_test::popup_shown(native(dialog, L"dingshiguanji_time")); },
            [] {
              wxUIActionSimulator user;
              user.Char(WXK_DOWN);
              user.Char(WXK_RETURN);
            })
      // A real choice: the list pops up, one item down, taken.
      .when([&] { return dialog.chosen_minutes() != 45; },
            [&] { EXPECT_EQ(qel::ui_text[40], list().chosen_text()); })
      // The list has closed: a click while it is up would only close it.
      .when([&] { return !qel_test::popup_shown(native(dialog, L"dingshiguanji_time")); }, [] {})
      .then(300, [&] { photograph(dialog, "shutdown_chosen"); })
      .when([&] { return clickable(dialog, L"dingshiguanji_queding"); },
            [&] { qel_test::click_on(native(dialog, L"dingshiguanji_queding")); })
      .then(give_up_ms(), [&] { dialog.end_dialog(99); });
  script.start();
  EXPECT_EQ(platform::ui::IDOK, dialog.do_modal());
  EXPECT_EQ(60, dialog.chosen_minutes());
  qel::config_controler again;
  again.Load();
  EXPECT_EQ(3, again.shuttype);
  EXPECT_EQ(60, again.time);
  EXPECT_EQ((std::vector<std::uint64_t>{60 * 60000}), armed);
}

TEST_F(SettingsDialogsGui, TheEnglishShutdownDialogClosesOnEscape) {
  load_skin("Skin_EN");
  settings.shuttype = 1;
  CMiniShutoff dialog;
  dialog.set_config(&settings);
  qel_test::gui_script script;
  script.when([&] { return shown(dialog); }, [&] {})
      .then(200, [&] { photograph(dialog, "shutdown_en_off"); })
      .when([&] { return clickable(dialog, L"dingshiguanji_check_qidong"); },
            [&] { click_mark(dialog, L"dingshiguanji_check_qidong"); })
      .when([&] { return GetPluginByName(dialog.handle(), L"dingshiguanji_check_qidong").check() != 0; }, [] {})
      .then(300, [&] { photograph(dialog, "shutdown_en_on"); })
      .then(100, [&] { top(dialog)->SetFocus(); })
      .when([&] { return qel_test::has_keyboard(top(dialog)); }, [] { wxUIActionSimulator().Char(WXK_ESCAPE); })
      .then(give_up_ms(), [&] { dialog.end_dialog(99); });
  script.start();
  EXPECT_EQ(platform::ui::IDCANCEL, dialog.do_modal());
  qel::config_controler again;
  again.Load();
  EXPECT_EQ(1, again.shuttype);
}

}  // namespace
