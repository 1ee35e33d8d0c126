// The my-video edit dialog on the headless back end with the program's
// skin, the real web-API client against the local site and the desktop's
// double.
#include "client/core/ui_text.h"
#include "client/ui/dialogs/my_video_edit_dialog.h"
#include "tests/ui/dialogs/editor_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace platform::skin;
using platform::ui::dialog;
using platform::ui::rich_edit;

// The dialog hands out its boxes as const, but typing as the user changes them. The cast is valid
// as long as the box itself is not a const object.
rich_edit& box(const rich_edit& b) { return const_cast<rich_edit&>(b); }

class MyVideoEditTest : public qel_test::editor_fixture {
 protected:
  // The base SetUp goes first, then the dialog gets its server, frame and texts, all before any
  // do_modal.
  void SetUp() override {
    editor_fixture::SetUp();
    edit.set_server(&server);
    edit.set_frame(&frame);
    edit.set_texts(L"Old title", L"Old description");
  }
  // Runs the dialog; the user types the texts and does `then`.
  int run(const std::wstring& title, const std::wstring& description, std::function<void(dialog&)> then) {
    // The answer copies the texts and `then`, and typing replaces what the boxes showed. `then`
    // has to end the dialog, since nothing is clicked after it.
    ui().push_modal_answer([=](dialog& d) {
      box(edit.title_box()).user_edited(title);
      box(edit.description_box()).user_edited(description);
      then(d);
    });
    return edit.do_modal();
  }
  std::wstring error_line(dialog& d) { return find(d, L"ErrorButton").text(); }
  CMyVideoEditDlg edit;
};

TEST_F(MyVideoEditTest, ShowsTheTextsInItsBoxes) {
  ui().push_modal_answer([&](dialog& d) {
    EXPECT_EQ(L"Old title", edit.title_box().text());
    EXPECT_EQ(L"Old description", edit.description_box().text());
    EXPECT_EQ(152, edit.title_box().id());
    EXPECT_EQ(148, edit.description_box().id());
    EXPECT_FALSE(edit.title_box().has_style(rich_edit::multi_line));
    EXPECT_TRUE(edit.description_box().has_style(rich_edit::multi_line));
    EXPECT_TRUE(edit.description_box().has_style(rich_edit::vertical_scroll));
    EXPECT_EQ(50u, edit.title_box().limit());
    EXPECT_EQ(250u, edit.description_box().limit());
    EXPECT_EQ(platform::ui::rgb(0xFF, 0xFF, 0xFF), edit.title_box().default_format().colour);
    // The skin only holds a place for each box. The place's hosted handle must be the box's own,
    // or the box would not appear there.
    EXPECT_EQ(edit.title_box().handle(), find(d, L"richedit_biaoti").props().hosted);
    EXPECT_EQ(edit.description_box().handle(), find(d, L"richedit_jianjie").props().hosted);
    click(find(d, L"wodeshiping_button_close"));
  });
  // Closing gives 2, as the cancel button and Escape do in the tests below; OK gives 1.
  EXPECT_EQ(2, edit.do_modal());
}

TEST_F(MyVideoEditTest, BothTextsAreNeeded) {
  // One message serves all three cases, whichever text is empty.
  for (const auto& [title, description] :
       {std::pair<std::wstring, std::wstring>{L"", L"filled"}, {L"filled", L""}, {L"", L""}}) {
    EXPECT_EQ(2, run(title, description, [&](dialog& d) {
      click(find(d, L"wodeshiping_button_queding"));
      EXPECT_FALSE(d.ended());
      EXPECT_EQ(L"请填写标题和简介！", error_line(d));
      click(find(d, L"wodeshiping_button_quxiao"));
    }));
  }
  // Empty texts are caught in the dialog, before any request goes to the site.
  EXPECT_EQ(0u, checks());
}

TEST_F(MyVideoEditTest, ABlankDescriptionGoesToTheCheckAndOkGivesTheTexts) {
  // Only an empty text counts as missing. Three spaces pass, and they are sent and returned
  // untrimmed.
  EXPECT_EQ(1, run(L"New title", L"   ", [&](dialog& d) { click(find(d, L"wodeshiping_button_queding")); }));
  ASSERT_EQ(1u, checks());
  const std::string body = api.received(fakesite::web_api::check_path)[0].body;
  EXPECT_EQ("New title", fakesite::form_value(body, "title"));
  EXPECT_EQ("   ", fakesite::form_value(body, "description"));
  EXPECT_EQ("", fakesite::form_value(body, "tags"));
  std::wstring title, description;
  // The texts are read after the window has closed, so the dialog must keep its own copy of what
  // the boxes held at OK.
  edit.get_texts(title, description);
  EXPECT_EQ(L"New title", title);
  EXPECT_EQ(L"   ", description);
}

TEST_F(MyVideoEditTest, AForbiddenWordOrAFailedCheckKeepsTheDialogOpen) {
  api.set_sensitive_words({"forbiddenword"});
  EXPECT_EQ(2, run(L"forbiddenword", L"d", [&](dialog& d) {
    click(find(d, L"wodeshiping_button_queding"));
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(qel::ui_text[89], error_line(d));

    // From here the check itself fails. That is reported as a balloon on the frame, while a
    // forbidden word is reported in the dialog's error line.
    cut_check_replies();
    find(d, L"ErrorButton").set_text(L"");
    click(find(d, L"wodeshiping_button_queding"));
    EXPECT_FALSE(d.ended());
    ASSERT_EQ(1u, frame.balloons.size());
    EXPECT_EQ(L"error", frame.balloons[0].title);
    click(find(d, L"wodeshiping_button_quxiao"));
  }));
  // Both clicks reached the site, the one with the cut reply included.
  EXPECT_EQ(2u, checks());
  // The dialog only checks the texts; it sends no update for them here.
  EXPECT_TRUE(api.received(fakesite::web_api::update_video_path).empty());
}

TEST_F(MyVideoEditTest, TheManagementPageOpensAndTheTextsStay) {
  // Opening the page neither ends the dialog nor resets the boxes, so unsaved typing survives.
  EXPECT_EQ(2, run(L"typed", L"unsaved", [&](dialog& d) {
    click(find(d, L"wodeshiping_button_gengduoxiugai"));
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(L"typed", edit.title_box().text());
    EXPECT_EQ(L"unsaved", edit.description_box().text());
    click(find(d, L"wodeshiping_button_quxiao"));
  }));
  ASSERT_EQ(1u, desktop->opened().size());
  EXPECT_EQ("http://" + api.site_host() + "/my/videos", desktop->opened()[0]);
}

TEST_F(MyVideoEditTest, AFailedAttachEndsTheRunWithItsLogLine) {
  load_skin_file(qel_test::test_skin_config());
  // No answer is queued because none is needed: creation fails when the skin lacks the window, and
  // do_modal returns -1 before any modal run begins.
  EXPECT_EQ(-1, edit.do_modal());
  EXPECT_EQ(0u, ui().modal_runs());
  EXPECT_NE(std::string::npos, qel_test::log_text().find("CMyVideoEditDlg::OnCreate--->绑定设置窗口失败"));
}

TEST_F(MyVideoEditTest, TheEnglishSkinHoldsTheDialog) {
  load_skin("Skin_EN");
  // An empty title makes the dialog show a message, which tells whether the text came from the
  // skin or from the table.
  EXPECT_EQ(2, run(L"", L"d", [&](dialog& d) {
    click(find(d, L"wodeshiping_button_queding"));
    EXPECT_EQ(L"请填写标题和简介！", error_line(d));  // the table is still Chinese
    ui().escape(d);
  }));
}

}  // namespace
