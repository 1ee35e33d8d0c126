// The prompt dialog on the headless back end with the program's skins.
#include "client/ui/app_skin.h"
#include "client/ui/prompt_dialog.h"
#include "platform/skin/toolkit.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/program_skin_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace platform::skin;
using platform::ui::dialog;
using platform::ui::rich_edit;

using qel_test::program_skin;

class PromptDialog : public qel_test::program_skin_ui {
 protected:
  // Runs a prompt whose user does what answer says.
  int run(std::function<void(dialog&)> answer, const std::wstring& text = L"确定要退出吗？") {
    // A new prompt for each run, so no text or result carries over from the one before.
    CPromptDialog prompt;
    EXPECT_EQ(1, prompt.set_text(text));
    // Queued before do_modal(), which blocks until the dialog ends and runs the answer meanwhile.
    ui().push_modal_answer(std::move(answer));
    return prompt.do_modal();
  }
  // The control is looked up when the answer runs, because the dialog has no controls before that.
  // The lambda keeps just the pointer, so the name must outlive it; string literals do.
  static std::function<void(dialog&)> clicks(const wchar_t* name) {
    return [name](dialog& d) { click(GetPluginByName(d.handle(), name)); };
  }
};

TEST_F(PromptDialog, OkGivesOne) { EXPECT_EQ(1, run(clicks(L"promptdialog_button_queding"))); }

// Every way out other than OK gives 2, so a caller can test for 1 alone.
TEST_F(PromptDialog, CancelCloseAndEscapeGiveTwo) {
  EXPECT_EQ(2, run(clicks(L"promptdialog_button_quxiao")));
  EXPECT_EQ(2, run(clicks(L"promptdialog_close")));
  EXPECT_EQ(2, run([this](dialog& d) { ui().escape(d); }));
  EXPECT_EQ(2, run([this](dialog& d) { ui().close(d); }));
  EXPECT_EQ(2, run([](dialog&) {}));  // left open: never taken as yes
}

TEST_F(PromptDialog, ShowsTheTextReadOnlyInAScrollingBox) {
  const std::wstring long_text(3000, L'长');
  CPromptDialog prompt;
  prompt.set_text(long_text);
  // The checks sit inside the answer because the box has to be examined while the dialog is up;
  // the click at the end is what lets do_modal() return 1.
  ui().push_modal_answer([&](dialog& d) {
    const rich_edit& box = prompt.box();
    EXPECT_EQ(long_text, box.text());
    EXPECT_EQ(153, box.id());
    EXPECT_TRUE(box.has_style(rich_edit::multi_line));
    EXPECT_TRUE(box.has_style(rich_edit::read_only));
    EXPECT_TRUE(box.has_style(rich_edit::vertical_scroll));
    EXPECT_TRUE(box.has_style(rich_edit::auto_vscroll));
    // box() gives a const reference, but typing is not a const call. False means that the input
    // was refused, and the text is compared again to show that it did not change.
    EXPECT_FALSE(const_cast<rich_edit&>(box).user_typed(L"edit"));
    EXPECT_EQ(long_text, box.text());
    EXPECT_EQ(0xEFFCF6u, box.background_colour());
    // Twenty twips make a point, so 200 is a 10 point font.
    EXPECT_EQ(200, box.default_format().height_twips);
    EXPECT_EQ(L"新宋体", box.default_format().face);
    EXPECT_FALSE(box.default_format().bold || box.default_format().italic ||
                 box.default_format().underline);
    // The skin's text control is the place holder: it hosts the rich edit, which is recognized by
    // its handle.
    EXPECT_EQ(box.handle(), GetPluginByName(d.handle(), L"promptdialog_static_text").props().hosted);
    EXPECT_TRUE(d.topmost());
    click(GetPluginByName(d.handle(), L"promptdialog_button_queding"));
  });
  EXPECT_EQ(1, prompt.do_modal());
}

TEST_F(PromptDialog, AFailedAttachShowsTheMessageAndNeverOne) {
  // load() overwrites the handle without releasing the old skin, so the one from SetUp is released
  // here; TearDown releases the new one.
  ReleaseStyle(skin);
  load(qel_test::test_skin_config());  // a skin without the prompt dialog
  // The queued click is never used: the attach fails before the modal loop starts, so there are no
  // modal runs, and the result is -1, which cannot be mistaken for OK.
  EXPECT_EQ(-1, run(clicks(L"promptdialog_button_queding")));
  EXPECT_EQ(0u, ui().modal_runs());
  ASSERT_EQ(1u, ui().message_boxes().size());
  EXPECT_EQ(L"Fail to bind setting window ", ui().message_boxes()[0].text);
  EXPECT_NE(std::string::npos, qel_test::log_text().find("CPromptDialog::OnCreate--->"));
}

TEST_F(PromptDialog, WithoutTheTextControlNoTextIsShown) {
  ReleaseStyle(skin);
  const auto folder = qel_test::fresh_dir("skin");
  qel_test::write_file(folder / "config.xml", R"(<skin><xrc file="p.xrc"/></skin>)");
  // Holds the dialog's window and its OK button but no promptdialog_static_text, so the rich edit
  // has nothing to sit in. The dialog must still open and be answerable, with an empty box.
  qel_test::write_file(folder / "p.xrc", R"(<resource>
    <object class="wxPanel" name="promptdialog_window3"><size>300,100</size>
      <object class="wxButton" name="promptdialog_button_queding"><label>OK</label></object>
    </object></resource>)");
  load((folder / "config.xml").wstring());
  CPromptDialog prompt;
  prompt.set_text(L"unseen");
  ui().push_modal_answer([&](dialog& d) {
    EXPECT_EQ(L"", prompt.box().text());
    click(GetPluginByName(d.handle(), L"promptdialog_button_queding"));
  });
  EXPECT_EQ(1, prompt.do_modal());
}

TEST_F(PromptDialog, BothSkinsHoldTheDialog) {
  for (const char* name : {"VelmoraSkin", "Skin_EN"}) {
    // Releases the skin of the round before, or that of SetUp in the first round; the last one is
    // left to TearDown.
    ReleaseStyle(skin);
    load(program_skin(name));
    EXPECT_EQ(2, run([name](dialog& d) {
      for (const wchar_t* control_name : {L"promptdialog_static_text", L"promptdialog_button_queding",
                                          L"promptdialog_button_quxiao", L"promptdialog_close"}) {
        // The skin's name goes into the failure message, since the same check runs for both skins.
        EXPECT_TRUE(GetPluginByName(d.handle(), control_name)) << name;
      }
      click(GetPluginByName(d.handle(), L"promptdialog_button_quxiao"));
    }));
  }
}

}  // namespace
