// The my-comments controller against the local site: pages of 20 asked for
// on the caller's thread, the count and the comments handed to the view.
#include "client/controllers/my_message_controler.h"

#include "client/controllers/user.h"
#include "client/records/content.h"
#include "tests/controllers/content_site.h"
#include "tests/support/client_checks.h"

namespace {

using fakesite::web_api;
using qel_test::view_call;

// The kind that the view's list calls carry for comments.
const int comments = 13;

// Unlike the album and video lists, a page here is read before the call returns. The tests
// therefore look at the view straight away, with no waiting.
class MyComments : public qel_test::content_site {
 protected:
  // Only the name is set; the comment pages are answered without a token.
  MyComments() : user(server.get()) { user.username = wide(api.current_account().username); }

  // n comments on topic "5", the i-th by "u<i>".
  void set_comments(int n) {
    std::vector<fakesite::comment> made;
    for (int i = 0; i < n; ++i)
      made.push_back({"5", "comment " + std::to_string(i), "2013-11-05 14:30", "bob", "u" + std::to_string(i)});
    // All the comments belong to topic "5". The second topic is there so that a title matched to
    // the wrong topic would show.
    api.set_comments(made, {{"5", "晨光 morning", "v1", "http://127.0.0.1/v-v1.html"},
                            {"6", "other topic", "v2", "http://127.0.0.1/v-v2.html"}});
  }

  // These requests name their page "page" and not "pagenum", so pages_asked() would not find it.
  std::vector<std::string> pages_sent() const {
    std::vector<std::string> out;
    for (const std::string& body : bodies(web_api::comments_path)) out.push_back(fakesite::form_value(body, "page"));
    return out;
  }

  qel::user user;
  qel::my_message_controler& controller = make<qel::my_message_controler>(server.get(), &view);
};

TEST_F(MyComments, ATotalOf40GivesThreePagesThenNothing) {
  set_comments(40);
  controller.get_my_comment(user);
  EXPECT_EQ(1, controller.page());
  // The expected count fits total / 20 + 1: a total of 40 gives 3, so the third page is asked for
  // and comes back empty, and a total of 0 gives 1.
  EXPECT_EQ(3, controller.page_count());
  EXPECT_TRUE(controller.next_page(user));
  EXPECT_TRUE(controller.next_page(user));
  EXPECT_EQ(3, controller.page());
  // Past the last page the call returns false and sends nothing, however often it is repeated; the
  // site's log below stays at three pages.
  EXPECT_FALSE(controller.next_page(user));
  EXPECT_FALSE(controller.next_page(user));

  EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), pages_sent());
  const std::vector<view_call> calls = view.calls();
  ASSERT_EQ(6u, calls.size());  // count and list per page
  for (std::size_t page = 0; page < 3; ++page) {
    // Each page gives two calls, the count at 2 * page and the list right after it, so calls[3] is
    // the list of page 2.
    EXPECT_EQ(view_call::count, calls[2 * page].what);
    EXPECT_EQ(40, calls[2 * page].count_value);
    EXPECT_EQ(view_call::list, calls[2 * page + 1].what);
    EXPECT_EQ(comments, calls[2 * page + 1].kind);
    EXPECT_EQ(std::this_thread::get_id(), calls[2 * page + 1].thread);
  }
  EXPECT_EQ(20u, calls[1].records.size());
  EXPECT_EQ(20u, calls[3].records.size());
  EXPECT_TRUE(calls[5].records.empty());
  const auto first = calls[3].as<qel::view::content>(0);
  ASSERT_TRUE(first);
  // Page 2 starts at comment 20, counting from 0. The topic title was joined to the comment
  // through its topic id.
  EXPECT_EQ(L"u20", first->id);
  EXPECT_EQ("comment 20", first->text);
  EXPECT_EQ("bob", first->uname);
  EXPECT_EQ("2013-11-05 14:30", first->pubdate);
  EXPECT_EQ("晨光 morning", first->topic_title);
}

TEST_F(MyComments, TopicsNeverReachTheView) {
  set_comments(3);
  controller.get_my_comment(user);
  const auto lists = calls_of(view, view_call::list, comments);
  ASSERT_EQ(1u, lists.size());
  ASSERT_EQ(3u, lists[0].records.size());
  // rfind from position 0 can match only at the start, so 0 means the id begins with "u"; a topic
  // in the list would show as "5" or "6".
  for (const auto& record : lists[0].records) EXPECT_EQ(0u, record->id.rfind(L"u", 0));
}

TEST_F(MyComments, ATotalOf0GivesACountOf0AndAnEmptyList) {
  set_comments(0);
  controller.get_my_comment(user);
  controller.next_page(user);  // the page count is 1: nothing more
  const std::vector<view_call> calls = view.calls();
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(0, calls[0].count_value);
  EXPECT_TRUE(calls[1].records.empty());
  // The second call sent no request, so an empty list is not asked for again.
  EXPECT_EQ(1u, bodies(web_api::comments_path).size());
}

TEST_F(MyComments, ATransportFailureReachesTheViewAndThePageIsAskedAgain) {
  set_comments(45);
  controller.get_my_comment(user);
  api.http().on("POST", web_api::comments_path, fakesite::reply::hang_up());
  // True says that a page was asked for, not that it was read: the connection is dropped and the
  // call still returns true.
  EXPECT_TRUE(controller.next_page(user));
  // The count and list of page 1, then the error.
  ASSERT_EQ(3u, view.calls().size());
  EXPECT_EQ(view_call::error, view.calls()[2].what);
  EXPECT_TRUE(view.calls()[2].io_error);
  EXPECT_NE(std::string::npos, qel_test::client_log().find("my_message_controler::get_my_comment--->"));
  // A reply with a total and no comments still counts as a page read, so the page number moves to
  // 2.
  api.http().on("POST", web_api::comments_path, fakesite::reply::text(fakesite::xml_reply("<total>45</total>")));
  controller.next_page(user);  // page 2 again: it was not read
  EXPECT_EQ((std::vector<std::string>{"1", "2", "2"}), pages_sent());
  EXPECT_EQ(2, controller.page());
  // Three calls so far, plus the count and the empty list of the repeated page 2.
  EXPECT_EQ(5u, view.calls().size());
}

TEST_F(MyComments, WithoutAViewPagesAreStillRead) {
  set_comments(25);
  auto& blind = make<qel::my_message_controler>(server.get(), nullptr);
  blind.get_my_comment(user);
  blind.next_page(user);
  // 25 comments make two pages, so this third call sends nothing.
  blind.next_page(user);
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), pages_sent());
}

}  // namespace
