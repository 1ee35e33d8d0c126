// CWebPage on the recording web view: its failures with their texts, the
// arguments in order as JSON literals, and the comment view's loadData.
#include "client/ui/views/my_views.h"
#include "client/ui/views/web_page.h"
#include "platform/web/web_view_double.h"
#include "tests/platform/skin_fixture.h"

#include <gtest/gtest.h>

namespace {

using platform::web::web_view_double;

class WebPage : public qel_test::headless_ui {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.create_frame(L"frame"));
    ASSERT_TRUE(page.create_child(frame, 1009));
    // The page defines loadData and threeArgs, nothing else.
    page.answer = [](const std::string& script, std::string& error) -> std::optional<std::string> {
      if (script.rfind("String(typeof", 0) == 0)
        return std::string(script.find("loadData") != std::string::npos ||
                                   script.find("threeArgs") != std::string::npos ||
                                   script.find("broken") != std::string::npos
                               ? "true"
                               : "false");
      if (script.rfind("broken", 0) == 0) {
        error = "TypeError: x is undefined";
        return std::nullopt;
      }
      return std::string("ok");
    };
  }
  void TearDown() override {
    page.destroy();
    frame.destroy();
  }

  platform::ui::window frame;
  web_view_double page;
  CWebPage web;
};

TEST_F(WebPage, FailuresKeepTheirTexts) {
  EXPECT_FALSE(web.CallScript("loadData", L"x"));
  EXPECT_EQ(L"JSCall Error:\nCannot GetScript", web.last_error());
  EXPECT_FALSE(web.AttachDocument(nullptr));
  EXPECT_EQ(L"JSCall Error:\nNULL pointer", web.last_error());
  web_view_double never_created;
  EXPECT_FALSE(web.AttachDocument(&never_created));
  EXPECT_EQ(L"JSCall Error:\nFailed to get HTML document COM object", web.last_error());

  ASSERT_TRUE(web.AttachDocument(&page));
  EXPECT_FALSE(web.CallScript("noSuchFunction", L"x"));
  EXPECT_EQ(L"JSCall Error:\nUnknown name.", web.last_error());
  EXPECT_FALSE(web.CallScript("broken", L"x"));
  EXPECT_EQ(L"JSCall Error:\nTypeError: x is undefined", web.last_error());
  EXPECT_FALSE(web.CallScript("alert(1);loadData", L"x"));  // not a name: never run
  EXPECT_EQ(L"JSCall Error:\nUnknown name.", web.last_error());

  page.destroy();  // a page gone is no page
  EXPECT_FALSE(web.CallScript("loadData", L"x"));
  EXPECT_EQ(L"JSCall Error:\nCannot GetScript", web.last_error());
}

TEST_F(WebPage, ArgumentsReachTheScriptInOrderAsLiterals) {
  ASSERT_TRUE(web.AttachDocument(&page));
  std::optional<std::string> result;
  ASSERT_TRUE(web.InvokeScript("threeArgs", {L"one", L"\"two\"", L"</script>"}, &result));
  EXPECT_EQ("ok", result);
  EXPECT_EQ("threeArgs(\"one\", \"\\\"two\\\"\", \"</script>\")", page.scripts().back());
}

TEST_F(WebPage, TheCommentViewLoadsItsTextThroughLoadData) {
  qel::my_message_view view;
  view.load_data(L"<iContents/>", &page);
  EXPECT_EQ("loadData(\"<iContents/>\")", page.scripts().back());
  qel::my_message_view pageless;
  pageless.load_data(L"", nullptr);  // no page: nothing, no crash
  EXPECT_EQ(L"JSCall Error:\nCannot GetScript", pageless.web_page().last_error());
}

// The comments handed over while a script of the page is still running (a
// posted call run in the nested loop that awaits its result) reach the page
// once that script has ended, not refused and lost.
TEST_F(WebPage, TheCommentsHandedOverDuringAScriptOfThePageComeAfterIt) {
  qel::my_message_view view;
  const auto answer = page.answer;
  page.answer = [&](const std::string& script, std::string& error) -> std::optional<std::string> {
    if (script == "document.title") view.load_data(L"<iContents/>", &page);
    return answer(script, error);
  };
  page.run_script("document.title");
  EXPECT_EQ("loadData(\"<iContents/>\")", page.scripts().back());
}

}  // namespace
