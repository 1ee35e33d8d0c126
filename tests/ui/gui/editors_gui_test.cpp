// The upload editor and the my-video edit dialog as real windows in both
// skins, against the local site: real typing, a real choice, real clicks and
// a screenshot of each. Neither raises a wx assertion, and what is typed into
// a box stops at its limit, the multi-line description's too.
#include "client/ui/app_skin.h"
#include "client/ui/dialogs/my_video_edit_dialog.h"
#include "client/ui/dialogs/video_edit.h"
#include "client/webapi/server.h"
#include "platform/desktop/desktop_double.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/client_checks.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/program_folder.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <boost/filesystem/operations.hpp>

#include <string>
#include <vector>

namespace {

using namespace platform::skin;
using platform::ui::wx_backend;

struct no_balloons : qel::balloon_frame {
  void ShowTrayBalloon(platform::ui::HWND, const std::wstring&, const std::wstring&) override {
    ADD_FAILURE() << "a web call failed";
  }
  platform::ui::HWND frame_handle() const override { return 0; }
};

class EditorsGui : public qel_test::wx_ui {
 protected:
  void SetUp() override {
    wx_ui::SetUp();
    qel_test::enter_program_folder(api);
    auto d = std::make_unique<platform::desktop::desktop_double>();
    desktop = d.get();
    platform::desktop::install(std::move(d));
  }
  void TearDown() override {
    platform::desktop::install(nullptr);
    wx_ui::TearDown();
  }
  skin_handle load(const char* name) {
    const auto config = boost::filesystem::path(QEL_PROGRAM_SKINS) / name / "config.xml";
    const skin_handle skin = LoadStyleW(config.wstring().c_str());
    EXPECT_NE(0u, skin);
    qel::set_app_skin(skin);
    return skin;
  }
  void unload(skin_handle skin) {
    qel::set_app_skin(0);
    ReleaseStyle(skin);
  }
  wxWindow* native(platform::ui::dialog& d, const wchar_t* name) {
    return presenter->native(GetPluginByName(d.handle(), name));
  }
  // The control is on the screen where wxWidgets put it: a click there hits it.
  bool clickable(platform::ui::dialog& d, const wchar_t* name) {
    wxWindow* target = native(d, name);
    return qel_test::on_screen(target) && qel_test::placed(target);
  }
  // How long the click that ends a dialog may take before the script ends it
  // itself: as long as any step may wait, so a slow machine is no fault.
  static int give_up_ms() { return qel_test::gui_script::step_limit_ms(); }
  // The wx assertions logged since the log held `before` characters.
  static std::string assertions_since(std::size_t before) {
    const std::string log = qel_test::client_log();
    std::string found;
    for (std::size_t at = log.find("wxWidgets--->assertion", before); at != std::string::npos;
         at = log.find("wxWidgets--->assertion", at + 1))
      found += log.substr(at, log.find('\n', at) - at) + "\n";
    return found;
  }

  fakesite::web_api api;
  qel::server server;
  platform::desktop::desktop_double* desktop = nullptr;
  no_balloons frame;

  // One skin a test: the wx presenter of one process built the second skin's
  // windows from the first skin's resources.
  void editor_with_two_files(const char* skin_name) {
    const skin_handle skin = load(skin_name);
    VideoEdit editor;
    editor.set_server(&server);
    editor.set_frame(&frame);
    platform::desktop::chosen_files files;
    files.cancelled = false;
    files.paths = {"/home/u/Videos/Holiday.MP4", "/home/u/Videos/Beach walk.mkv"};
    desktop->answer_files(files);

    auto& title = const_cast<platform::ui::rich_edit&>(editor.title_box());
    auto shown = [&] {
      wxWindow* w = editor.handle() ? wx_backend::native(editor.handle()) : nullptr;
      return w && w->IsShown() && wx_backend::native(title.handle());
    };
    const std::string typed(60, 'x');
    const std::size_t log_before = qel_test::client_log().size();
    qel_test::gui_script script;
    script.when(shown, [&] {
            title.select(0, -1);
            title.replace_selection(L"");
          })
        .when(qel_test::clicked_into([&] { return wx_backend::native(title.handle()); }),
              [&] { wxUIActionSimulator().Text(typed.c_str()); })
        .when([&] { return title.text().size() >= 50; }, [] {})
        .when([&] { return clickable(editor, L"combo_fenlei"); },
              [&] { qel_test::click_on(native(editor, L"combo_fenlei")); })
        .when([&] { return qel_test::popup_shown(native(editor, L"combo_fenlei")); },
              [] {
                wxUIActionSimulator user;
                user.Char(WXK_DOWN);
                user.Char(WXK_RETURN);
              })
        // Chosen, and the list closed: a click while it is up would only close it.
        .when([&] {
                return GetPluginByName(editor.handle(), L"combo_fenlei").chosen_item() == 1 &&
                       !qel_test::popup_shown(native(editor, L"combo_fenlei"));
              },
              [] {})
        .then(300, [&] {
          EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(editor.handle()), QEL_SCREENSHOT_DIR,
                                                std::string("video_edit_") + skin_name));
        })
        .when([&] { return clickable(editor, L"bianji_ok"); },
              [&] { qel_test::click_on(native(editor, L"bianji_ok")); })
        .then(give_up_ms(), [&] { editor.end_dialog(99); });  // never reached when OK works
    script.start();
    editor.choose_files();

    EXPECT_EQ(1, editor.result);
    ASSERT_EQ(2u, editor.entries.size());
    const Info& on_screen = editor.entries.begin()->second;  // the first in key order
    EXPECT_EQ(L"/home/u/videos/beach walk.mkv", on_screen.path);
    EXPECT_EQ(std::wstring(50, L'x'), on_screen.title);
    EXPECT_EQ(L"9", on_screen.category_key);
    EXPECT_EQ(L"/home/u/Videos/Holiday.MP4", editor.entries.at(L"/home/u/videos/holiday.mp4").local_path);
    EXPECT_EQ("", assertions_since(log_before));
    unload(skin);
  }

  void edit_dialog(const char* skin_name) {
    const skin_handle skin = load(skin_name);
    CMyVideoEditDlg edit;
    edit.set_server(&server);
    edit.set_frame(&frame);
    edit.set_texts(L"Holiday at the sea 海边假日", L"Two weeks by the sea.\nSecond line of the description.");
    const std::size_t opened = desktop->opened().size();
    const std::size_t log_before = qel_test::client_log().size();
    auto& description = const_cast<platform::ui::rich_edit&>(edit.description_box());
    auto description_native = [&] { return dynamic_cast<wxTextCtrl*>(wx_backend::native(description.handle())); };
    const std::wstring nearly_full(248, L'd');
    std::wstring on_screen;
    qel_test::gui_script script;
    script.when([&] { return edit.handle() && wx_backend::native(edit.handle()) && wx_backend::native(edit.handle())->IsShown(); },
                [&] {
                  // Two characters short of the description's 250; five typed at its end.
                  description.select(0, -1);
                  description.replace_selection(nearly_full);
                })
        .when(qel_test::clicked_into(description_native), [] {
          wxUIActionSimulator user;
          user.Char(WXK_END, wxMOD_CONTROL);
          user.Text("12345");
        })
        .when([&] { return description.text() == nearly_full + L"12"; }, [] {})
        .then(300, [&] {
          on_screen = description_native()->GetValue().ToStdWstring();
          EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(edit.handle()), QEL_SCREENSHOT_DIR,
                                                std::string("my_video_edit_full_") + skin_name));
        })
        .then(100, [&] {
          EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(edit.handle()), QEL_SCREENSHOT_DIR,
                                                std::string("my_video_edit_") + skin_name));
        })
        .when([&] { return clickable(edit, L"wodeshiping_button_gengduoxiugai"); },
              [&] { qel_test::click_on(native(edit, L"wodeshiping_button_gengduoxiugai")); })
        .when([&] { return desktop->opened().size() > opened; }, [] {})
        .when([&] { return clickable(edit, L"wodeshiping_button_quxiao"); },
              [&] { qel_test::click_on(native(edit, L"wodeshiping_button_quxiao")); })
        .then(give_up_ms(), [&] { edit.end_dialog(99); });  // never reached when the click works
    script.start();
    EXPECT_EQ(2, edit.do_modal());
    EXPECT_EQ(opened + 1, desktop->opened().size());
    EXPECT_EQ(nearly_full + L"12", description.text());
    EXPECT_EQ(nearly_full + L"12", on_screen);
    EXPECT_EQ("", assertions_since(log_before));
    unload(skin);
  }
};

TEST_F(EditorsGui, TheEditorWithTwoFilesATypedTitleAndAChosenCategory) { editor_with_two_files("VelmoraSkin"); }
TEST_F(EditorsGui, TheEnglishEditorWithTwoFilesATypedTitleAndAChosenCategory) { editor_with_two_files("Skin_EN"); }
TEST_F(EditorsGui, TheEditDialogOpensTheManagementPageAndCancels) { edit_dialog("VelmoraSkin"); }
TEST_F(EditorsGui, TheEnglishEditDialogOpensTheManagementPageAndCancels) { edit_dialog("Skin_EN"); }

}  // namespace
