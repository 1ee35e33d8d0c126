// The start window and the settings drop-down as real windows in both
// skins: the start animation plays in a centred 400 x 280 window; the
// drop-down opens at the pointer, its settings entry closes it before the
// settings callback runs, and its exit entry leaves only on OK (real clicks
// on the prompt dialog's buttons). Screenshots of each.
#include "client/ui/dialogs/she_zhi.h"
#include "client/ui/dialogs/start_wnd.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/skinned_ui.h"

#include <boost/filesystem/path.hpp>
#include <wx/animate.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace platform::skin;
namespace ui = platform::ui;

// The drop-down, counting the releases of the left button over it: a click
// it has handled.
class watched_menu : public CSheZhi {
 public:
  int left_ups = 0;

 protected:
  bool on_pointer(const ui::pointer_event& e) override {
    if (e.action == ui::pointer_action::left_up) ++left_ups;
    return CSheZhi::on_pointer(e);
  }
};

class StartupWindowsGui : public qel_test::skinned_ui {
 protected:
  void load(const char* skin_name) {
    ASSERT_TRUE(use_skin(boost::filesystem::path(QEL_PROGRAM_SKINS) / skin_name / "config.xml"));
  }
  wxWindow* native(ui::HWND window, const wchar_t* name) {
    return presenter->native(GetPluginByName(window, name));
  }
  bool shown(const ui::window& w) {
    wxWindow* n = ui::wx_backend::native(w.handle());
    return n && n->IsShown();
  }
  // The window is mapped and the control on the screen where wxWidgets put
  // it: a click there hits it.
  bool clickable(ui::HWND window, const wchar_t* name) {
    wxWindow* target = native(window, name);
    return qel_test::on_screen(ui::wx_backend::native(window)) && qel_test::on_screen(target) &&
           qel_test::placed(target);
  }

  // The start window: centred, 400 x 280, its animation playing.
  void start_window(const char* skin_name, const std::string& picture) {
    load(skin_name);
    CStartWnd start;
    bool looked = false;
    qel_test::gui_script script;
    script
        .when([&] { return shown(start); },
              [&] {
                auto* movie = dynamic_cast<wxAnimationCtrl*>(native(start.handle(), L"gif_startPage"));
                ASSERT_NE(nullptr, movie);
                EXPECT_TRUE(movie->IsPlaying());
                // GTK's native animation tells no frame count; its size says it loaded.
                ASSERT_TRUE(movie->GetAnimation().IsOk());
                EXPECT_EQ(wxSize(168, 20), movie->GetAnimation().GetSize());
                const ui::rect r = start.window_rect(), area = ui::work_area();
                EXPECT_EQ(CStartWnd::width, r.width());
                EXPECT_EQ(CStartWnd::height, r.height());
                EXPECT_NEAR((area.left + area.right) / 2, (r.left + r.right) / 2, 1);
                EXPECT_NEAR((area.top + area.bottom) / 2, (r.top + r.bottom) / 2, 1);
              })
        .then(300,
              [&] {
                EXPECT_TRUE(qel_test::save_screenshot(ui::wx_backend::native(start.handle()), QEL_SCREENSHOT_DIR,
                                                      picture));
                looked = true;
                app().quit(0);
              });
    script.start();
    ASSERT_TRUE(start.open());
    app().run();
    EXPECT_TRUE(looked);
  }

  // Opens the drop-down with the pointer at `at`, photographs it, clicks
  // `entry`, and with `answer` set clicks that button of the exit question.
  void drop_down(const char* skin_name, const std::string& picture, const wchar_t* entry,
                 const wchar_t* answer = nullptr) {
    load(skin_name);
    const ui::rect area = ui::work_area();
    const ui::point at{area.left + 200, area.top + 150};
    wxUIActionSimulator().MouseMove(at.x, at.y);
    qel_test::gui_script script;
    script
        .when([&] { return ui::cursor_pos().x == at.x && ui::cursor_pos().y == at.y; },
              [&] { ASSERT_TRUE(menu.open()); })
        .when([&] { return shown(menu); },
              [&] {
                const ui::rect r = menu.window_rect();
                EXPECT_EQ(at.x, r.left);
                EXPECT_EQ(at.y, r.top);
                EXPECT_EQ(GetPluginByName(menu.handle(), CSheZhi::skin_window).width(), r.width());
              })
        .then(300,
              [&] {
                EXPECT_TRUE(qel_test::save_screenshot(ui::wx_backend::native(menu.handle()), QEL_SCREENSHOT_DIR,
                                                      picture));
              })
        .when([&] { return clickable(menu.handle(), entry); },
              [&] { qel_test::click_on(native(menu.handle(), entry)); });
    if (answer) {
      auto prompt = [] {
        const auto prompts = FindSkinWindows(L"promptdialog_window3");
        return prompts.empty() ? ui::HWND{} : prompts.front();
      };
      script.when([&] { return prompt() && clickable(prompt(), answer); },
                  [&] {
                    prompt_was_open_with_menu = shown(menu);
                    qel_test::click_on(native(prompt(), answer));
                  });
    }
    script.when([&] { return !menu.is_open(); }, [&] {}).then(300, [&] { app().quit(0); });
    script.start();
    app().run();
    EXPECT_FALSE(menu.is_open());
  }

  watched_menu menu;
  bool prompt_was_open_with_menu = false;
};

TEST_F(StartupWindowsGui, TheStartAnimationPlaysInTheChineseSkin) { start_window("VelmoraSkin", "start_window"); }

TEST_F(StartupWindowsGui, TheStartAnimationPlaysInTheEnglishSkin) { start_window("Skin_EN", "start_window_en"); }

TEST_F(StartupWindowsGui, SettingsEntryClosesTheDropDownBeforeTheSettingsOpen) {
  auto* settings = reinterpret_cast<qel::config_controler*>(0x1234);
  menu.set_config(settings);
  int calls = 0;
  bool open_meanwhile = true;
  menu.set_on_settings([&](qel::config_controler* given) {
    ++calls;
    EXPECT_EQ(settings, given);
    open_meanwhile = menu.is_open();
  });
  drop_down("VelmoraSkin", "settings_menu", L"shezhi_xitongshezhi");
  EXPECT_EQ(1, calls);
  EXPECT_FALSE(open_meanwhile);
}

TEST_F(StartupWindowsGui, ExitWithOkLeaves) {
  int leaves = 0;
  menu.set_on_leave([&] { ++leaves; });
  drop_down("Skin_EN", "settings_menu_en", L"shezhi_tuichu", L"promptdialog_button_queding");
  EXPECT_TRUE(prompt_was_open_with_menu);
  EXPECT_EQ(1, leaves);
}

TEST_F(StartupWindowsGui, ExitWithCancelStaysAndClosesTheDropDown) {
  int leaves = 0;
  menu.set_on_leave([&] { ++leaves; });
  drop_down("VelmoraSkin", "settings_menu_exit_cancel", L"shezhi_tuichu", L"promptdialog_button_quxiao");
  EXPECT_EQ(0, leaves);
}

TEST_F(StartupWindowsGui, TheOtherEntriesDoNothing) {
  int calls = 0;
  menu.set_on_settings([&](qel::config_controler*) { ++calls; });
  menu.set_on_leave([&] { ++calls; });
  load("VelmoraSkin");
  const std::vector<const wchar_t*> entries = {L"shezhi_bofang_zhanting", L"shezhi_dingshiguanji",
                                               L"shezhi_xiugaizhanghao", L"shezhi_zhuxiao_denglu"};
  qel_test::gui_script script;
  script.then(0, [&] { ASSERT_TRUE(menu.open()); })
      .when(
          [&] {
            return std::all_of(entries.begin(), entries.end(),
                               [&](const wchar_t* entry) { return clickable(menu.handle(), entry); });
          },
          [&] {
            for (const wchar_t* entry : entries) qel_test::click_on(native(menu.handle(), entry));
          })
      // Nothing to see from these entries: the drop-down has had each click
      // once it has seen each release.
      .when([&] { return menu.left_ups >= static_cast<int>(entries.size()); }, [&] { app().quit(0); });
  script.start();
  app().run();
  EXPECT_TRUE(menu.is_open());
  EXPECT_EQ(0, calls);
}

}  // namespace
