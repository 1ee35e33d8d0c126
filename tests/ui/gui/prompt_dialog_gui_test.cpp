// The prompt dialog as a real window: shown, photographed, answered by a
// real click or key.
#include "client/ui/app_skin.h"
#include "client/ui/prompt_dialog.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/ui/gui/gui_support.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <boost/filesystem/path.hpp>

namespace {

using namespace platform::skin;

class PromptDialogGui : public qel_test::wx_ui {
 protected:
  // `ready` tells when the answer can be given: what it clicks is on the
  // screen where it belongs, or the keys reach the prompt.
  void show(const char* skin_name, const char* picture, std::function<bool(CPromptDialog&)> ready,
            std::function<void(CPromptDialog&)> answer, int expected) {
    const auto config = boost::filesystem::path(QEL_PROGRAM_SKINS) / skin_name / "config.xml";
    const skin_handle skin = LoadStyleW(config.wstring().c_str());
    ASSERT_NE(0u, skin);
    qel::set_app_skin(skin);

    CPromptDialog prompt;
    prompt.set_text(L"确定要退出吗？ Are you sure you want to leave? state_wait\n" +
                    std::wstring(40, L'长') + L"\n" + std::wstring(400, L'x'));
    bool looked = false;
    auto box = [&] { return platform::ui::wx_backend::native(prompt.box().handle()); };
    auto place = [&] { return presenter->native(GetPluginByName(prompt.handle(), L"promptdialog_static_text")); };
    qel_test::gui_script script;
    script
        .when([&] { return box() && qel_test::on_screen(platform::ui::wx_backend::native(prompt.handle())); },
              [&] {
                ASSERT_NE(nullptr, box());
                EXPECT_FALSE(static_cast<wxTextCtrl*>(box())->IsEditable());
                EXPECT_EQ(place(), box()->GetParent());
              })
        .then(200,
              [&] {
                EXPECT_TRUE(qel_test::save_screenshot(platform::ui::wx_backend::native(prompt.handle()), QEL_SCREENSHOT_DIR, picture));
                looked = true;
              })
        .when([&] { return ready(prompt); }, [&] { answer(prompt); })
        // Never reached when the answer works; a slow machine gets as long as
        // any step may wait.
        .then(qel_test::gui_script::step_limit_ms(), [&] { prompt.end_dialog(99); });
    script.start();
    EXPECT_EQ(expected, prompt.do_modal());
    EXPECT_TRUE(looked);
    qel::set_app_skin(0);
    ReleaseStyle(skin);
  }
  wxWindow* button(CPromptDialog& prompt, const wchar_t* name) {
    return presenter->native(GetPluginByName(prompt.handle(), name));
  }
  // A ready() for a click on that button.
  std::function<bool(CPromptDialog&)> clickable(const wchar_t* name) {
    return [this, name](CPromptDialog& prompt) {
      return qel_test::on_screen(button(prompt, name)) && qel_test::placed(button(prompt, name));
    };
  }
};

TEST_F(PromptDialogGui, ARealClickOnOkGivesOne) {
  show("VelmoraSkin", "prompt_dialog", clickable(L"promptdialog_button_queding"), [this](CPromptDialog& prompt) {
    qel_test::click_on(button(prompt, L"promptdialog_button_queding"));
  }, 1);
}

TEST_F(PromptDialogGui, TheCloseButtonGivesTwo) {
  show("Skin_EN", "prompt_dialog_en", clickable(L"promptdialog_close"), [this](CPromptDialog& prompt) {
    qel_test::click_on(button(prompt, L"promptdialog_close"));
  }, 2);
}

TEST_F(PromptDialogGui, TheEscapeKeyGivesTwo) {
  // Escape once the prompt has the keyboard.
  show("VelmoraSkin", "prompt_dialog_escape",
       [](CPromptDialog& prompt) {
         wxWindow* top = platform::ui::wx_backend::native(prompt.handle());
         if (!qel_test::has_keyboard(top)) top->SetFocus();
         return qel_test::has_keyboard(top);
       },
       [](CPromptDialog&) { wxUIActionSimulator().Char(WXK_ESCAPE); }, 2);
}

}  // namespace
