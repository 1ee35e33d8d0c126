// The comment page on the recording web view: the first page when a message
// page has loaded, "app:next_page" never followed and answered with the next
// page of the landed comment controller at the local site, then "" once the
// last page was fetched; the host style.
#include "client/controllers/my_message_controler.h"
#include "client/ui/views/comment_html_view.h"
#include "client/ui/views/my_views.h"
#include "platform/web/web_view_double.h"
#include "tests/ui/views/frame_site.h"

namespace {

using fakesite::web_api;
using platform::web::web_view_double;

class CommentView : public qel_test::frame_site {
 protected:
  CommentView() {
    frame.who.username = wide(api.current_account().username);
    frame.comments = &controller;
    messages.set_frame(&frame);
    comment_view.set_frame(&frame);
    EXPECT_TRUE(comment_view.page()->create_child(frame, CCommentHtmlView::child_id));
  }

  void set_comments(int n) {
    std::vector<fakesite::comment> made;
    for (int i = 0; i < n; ++i)
      made.push_back({"5", "comment " + std::to_string(i), "2013-11-05 14:30", "bob", "u" + std::to_string(i)});
    api.set_comments(made, {{"5", "topic", "v1", "http://127.0.0.1/v-v1.html"}});
  }
  web_view_double& page() { return static_cast<web_view_double&>(*comment_view.page()); }
  std::vector<std::string> pages_sent() const {
    std::vector<std::string> out;
    for (const std::string& body : bodies(web_api::comments_path)) out.push_back(fakesite::form_value(body, "page"));
    return out;
  }

  qel::my_message_view messages;
  qel::my_message_controler& controller = make<qel::my_message_controler>(server.get(), &messages);
  CCommentHtmlView comment_view{std::make_unique<web_view_double>()};
};

TEST_F(CommentView, PagesUntilTheLastThenLoadsNothing) {
  set_comments(25);  // two pages
  page().finish_load("file:///opt/orvane/message_pc_cn.html");
  EXPECT_TRUE(pages_sent().empty());  // the page's event is answered first
  backend->pump();
  EXPECT_EQ((std::vector<std::string>{"1"}), pages_sent());
  EXPECT_TRUE(comment_view.sub().attached());

  EXPECT_FALSE(page().follow("app:next_page"));
  backend->pump();
  EXPECT_FALSE(page().follow("app:next_page"));
  backend->pump();
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), pages_sent());
  EXPECT_TRUE(page().loads().empty());  // never left the page

  const auto loaded = frame.calls_named("LoadComments");
  ASSERT_EQ(3u, loaded.size());
  EXPECT_NE(std::wstring::npos, loaded[0].a.find(L"comment 0"));
  EXPECT_NE(std::wstring::npos, loaded[1].a.find(L"comment 20"));
  EXPECT_EQ(L"", loaded[2].a);
}

TEST_F(CommentView, AnAddressWithoutMessageAsksNothing) {
  set_comments(3);
  page().finish_load("file:///opt/orvane/other.html");
  backend->pump();
  EXPECT_TRUE(pages_sent().empty());
  EXPECT_TRUE(page().follow("file:///opt/orvane/other2.html"));
}

TEST_F(CommentView, HostStyleAndThePageOfTheLanguage) {
  EXPECT_EQ("BODY {background-color:#ddf0c2}", page().user_style_sheet());
  comment_view.show_page("/opt/orvane");
  ASSERT_EQ(1u, page().loads().size());
  EXPECT_EQ("file:///opt/orvane/message_pc_cn.html", page().loads()[0].url);
}

}  // namespace
