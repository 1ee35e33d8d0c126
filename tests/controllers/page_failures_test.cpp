// Every paged list against a site that fails: a page refused (the connection
// closed without a reply) or answered with an empty document reaches the
// view as page_failed with the list's kind, is not counted as read, and comes
// when asked again; a stalled page comes once the site answers; a page
// without records ends with an empty show_list, and the list asks no more.
#include "client/controllers/hot_album_controler.h"
#include "client/controllers/my_videos_controler.h"
#include "client/controllers/newest_recommand_controler.h"
#include "client/controllers/search_controler.h"
#include "client/controllers/user.h"
#include "tests/controllers/content_site.h"

#include <functional>

namespace {

using fakesite::web_api;
using qel_test::view_call;

class PageFailures : public qel_test::content_site {
 protected:
  PageFailures() : user(server.get()) { as_signed_in(user); }

  // One list: the address its pages come from, its kind, and how it asks
  // for its next page.
  struct list_case {
    const char* name;
    const char* path;
    int kind;
    std::function<void()> ask;
  };

  std::vector<list_case> lists() {
    qel::view::album a1;
    a1.id = L"a1";
    return {
        {"picks", web_api::recommend_path, qel::view::kind_videos, [this] { newest.query_newest(); }},
        {"hot albums", web_api::hot_albums_path, qel::view::kind_hot_albums, [this] { albums.query_hot_albums(); }},
        {"album videos", web_api::album_videos_path, qel::view::kind_videos,
         [this, a1] { albums.query_album_videos(a1); }},
        {"found videos", web_api::search_path, qel::view::kind_video_search, [this] { search.search_videos(L"e"); }},
        {"found albums", web_api::search_path, qel::view::kind_album_search, [this] { search.search_albums(L"e"); }},
        {"my videos", web_api::my_videos_path, qel::view::kind_my_videos,
         [this] { mine.query_my_videos(user, qel::view::kind_my_videos); }},
        {"my videos in review", web_api::my_videos_path, qel::view::kind_my_videos_pending,
         [this] { mine.query_my_videos(user, qel::view::kind_my_videos_pending); }},
        {"my rejected videos", web_api::my_videos_path, qel::view::kind_my_videos_rejected,
         [this] { mine.query_my_videos(user, qel::view::kind_my_videos_rejected); }},
    };
  }

  // Whether the calls hold a page of that kind with records (a picture's
  // show_item aside).
  static bool has_page(const std::vector<view_call>& calls, int kind) {
    for (const view_call& c : calls)
      if (c.what == view_call::list && c.kind == kind && !c.records.empty()) return true;
    return false;
  }

  // The error calls after the first `from` calls.
  static std::vector<view_call> errors_after(const std::vector<view_call>& calls, std::size_t from) {
    std::vector<view_call> out;
    for (std::size_t i = from; i < calls.size(); ++i)
      if (calls[i].what == view_call::error) out.push_back(calls[i]);
    return out;
  }

  // Starts each list again at its first page.
  void start_over() {
    newest.reset_newest();
    albums.reset_hot_albums();
    albums.reset_album_videos();
    search.start_keyword(L"e");
    mine.clear_cache();
  }

  qel::user user;
  qel::newest_recommand_controler& newest = make<qel::newest_recommand_controler>(server.get(), &view);
  qel::hot_album_controler& albums = make<qel::hot_album_controler>(server.get(), &view);
  qel::search_controler& search = make<qel::search_controler>(server.get(), &view);
  qel::my_videos_controler& mine = make<qel::my_videos_controler>(server.get(), &view, &user);
};

TEST_F(PageFailures, ARefusedOrEmptyPageFailsForItsListAndComesWhenAskedAgain) {
  const struct {
    const char* name;
    std::function<void(web_api&, const char*, bool)> fault;
  } faults[] = {
      {"refused", [](web_api& site, const char* path, bool on) { site.refuse(path, on ? web_api::forever : 0); }},
      {"empty reply", [](web_api& site, const char* path, bool on) { site.answer_empty(path, on); }},
  };
  for (const auto& fault : faults) {
    for (const list_case& l : lists()) {
      SCOPED_TRACE(std::string(fault.name) + ", " + l.name);
      start_over();
      const std::size_t asked_before = api.received(l.path).size();
      const std::size_t calls_before = view.calls().size();
      fault.fault(api, l.path, true);
      l.ask();
      ASSERT_TRUE(view.wait_for([&](const std::vector<view_call>& calls) {
        return !errors_after(calls, calls_before).empty();
      }));
      const view_call failure = errors_after(view.calls(), calls_before).at(0);
      EXPECT_TRUE(failure.page_failure);
      EXPECT_EQ(l.kind, failure.kind);
      EXPECT_TRUE(failure.io_error);

      // The page was not read: asked again, page 1 comes.
      fault.fault(api, l.path, false);
      l.ask();
      ASSERT_TRUE(view.wait_for([&](const std::vector<view_call>& calls) {
        return has_page({calls.begin() + static_cast<std::ptrdiff_t>(calls_before), calls.end()}, l.kind);
      }));
      const std::vector<fakesite::request> sent = api.received(l.path);
      ASSERT_EQ(asked_before + 2, sent.size());
      EXPECT_EQ("1", fakesite::form_value(sent[asked_before].body, "pagenum"));
      EXPECT_EQ("1", fakesite::form_value(sent[asked_before + 1].body, "pagenum"));
    }
  }
}

TEST_F(PageFailures, AStalledPageComesOnceTheSiteAnswers) {
  for (const list_case& l : lists()) {
    SCOPED_TRACE(l.name);
    start_over();
    const std::size_t calls_before = view.calls().size();
    api.stall(l.path);
    l.ask();
    ASSERT_TRUE(wait_until([&] { return api.stalled(l.path) == 1; }));
    const std::vector<view_call> waiting = view.calls();
    EXPECT_FALSE(has_page({waiting.begin() + static_cast<std::ptrdiff_t>(calls_before), waiting.end()}, l.kind));
    api.stall(l.path, false);
    ASSERT_TRUE(view.wait_for([&](const std::vector<view_call>& calls) {
      return has_page({calls.begin() + static_cast<std::ptrdiff_t>(calls_before), calls.end()}, l.kind);
    }));
  }
}

// A site with nothing in a list answers an empty page: the view hears it.
TEST_F(PageFailures, AnEmptyListEndsWithAnEmptyPage) {
  api.set_videos({});
  api.set_albums({});
  ASSERT_TRUE(newest.query_newest());
  ASSERT_TRUE(albums.query_hot_albums());
  ASSERT_TRUE(wait_calls(view, view_call::list, qel::view::kind_videos, 1));
  ASSERT_TRUE(wait_calls(view, view_call::list, qel::view::kind_hot_albums, 1));
  EXPECT_TRUE(calls_of(view, view_call::list, qel::view::kind_videos)[0].records.empty());
  EXPECT_TRUE(calls_of(view, view_call::list, qel::view::kind_hot_albums)[0].records.empty());
}

}  // namespace
