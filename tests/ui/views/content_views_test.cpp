// The content views against a recording frame: the pages they build and the
// next pages they ask the landed controllers for at the local site, the user's
// videos and the comment document.
#include "client/controllers/hot_album_controler.h"
#include "client/controllers/up_video.h"
#include "client/core/errors.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/ui/views/content_views.h"
#include "client/ui/views/my_views.h"
#include "platform/folders/folders.h"
#include "platform/xmldom/document.h"
#include "platform/xmldom/element.h"
#include "tests/ui/views/frame_site.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/views/recording_frame.h"

#include <atomic>
#include <thread>

namespace {

using fakesite::web_api;
using qel_test::recording_frame;

// The local site with a headless UI thread (this one) and a recording frame.
class ContentViews : public qel_test::frame_site {
 protected:
  // Views the server's thread may still call until TearDown stops it.
  qel::hot_album_view albums_view;
  // Being fixture members, the views outlive the test body and TearDown; a view local to a test
  // would be gone before TearDown runs.
  qel::newest_recommand_view newest_view;
};

// One request from the test must lead to two pages: handling the first asks for the second without
// another call from here.
TEST_F(ContentViews, HotAlbumsAskForTheNextPageWhileTheListWantsMore) {
  using list = qel::view_frame::list;
  std::vector<fakesite::album> albums;
  for (int i = 0; i < 30; ++i) {
    fakesite::album a;
    a.albumid = "a" + std::to_string(i);
    a.name = "album " + a.albumid;
    albums.push_back(a);
  }
  api.set_albums(albums);
  qel::hot_album_view& v = albums_view;
  v.set_frame(&frame);
  auto& controller = make<qel::hot_album_controler>(server.get(), &v);
  frame.hot_albums = &controller;
  frame.more_items = 1;
  ASSERT_TRUE(frame.ask_next_page(list::hot_albums));
  // Asked before anything is pumped, so the first page is still under way and the list has to
  // refuse.
  EXPECT_FALSE(frame.ask_next_page(list::hot_albums));  // one page at a time
  // The first page handled on the UI thread asks the second; the second
  // handled frees the list.
  ASSERT_TRUE(wait_until([&] {
    // This thread is the UI thread, so the wait itself must pump; otherwise the answers would stay
    // queued and the condition could not come true.
    backend->pump();
    // Both parts are needed: the second layout shows that the second page arrived, and the cleared
    // mark that the list can be asked again.
    return frame.calls_named("LayoutHotAlbums").size() == 2 && !frame.under_way(list::hot_albums);
  }));
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), pages_asked(web_api::hot_albums_path));
  const auto items = frame.calls_named("AddAlbumItem");
  ASSERT_GE(items.size(), 30u);
  EXPECT_EQ(L"a0", items[0].a);
  // The item's second value is the handle of the list's container written as a decimal number,
  // which ties the album to the hot albums list.
  EXPECT_EQ(std::to_wstring(frame.container(list::hot_albums).word()), items[0].b);
}

// The request has to carry the album that is open in the frame. The album's 25 videos are fetched
// in two requests, and the second must still name a7.
TEST_F(ContentViews, AlbumVideosAskForTheOpenAlbum) {
  using list = qel::view_frame::list;
  fakesite::album a7;
  a7.albumid = "a7";
  a7.videos = numbered_videos("v", 25);
  api.set_albums({a7});
  qel::hot_album_view& v = albums_view;
  v.set_frame(&frame);
  auto& controller = make<qel::hot_album_controler>(server.get(), &v);
  frame.hot_albums = &controller;
  {
    // album_id is set under its lock and before the page is asked for, since the id goes into the
    // request body.
    std::lock_guard<std::recursive_mutex> hold(frame.album_video_lock);
    frame.album_id = L"a7";
  }
  frame.more_items = 1;
  ASSERT_TRUE(frame.ask_next_page(list::album_videos));
  ASSERT_TRUE(wait_until([&] {
    backend->pump();
    return frame.calls_named("RelayoutList").size() == 2 && !frame.under_way(list::album_videos);
  }));
  const auto sent = bodies(web_api::album_videos_path);
  ASSERT_EQ(2u, sent.size());
  // Looks for part of the body only, so other fields around the album and the page number do not
  // matter.
  EXPECT_NE(std::string::npos, sent[1].find("albumid=a7&pagenum=2"));
}

// A page's failure reaches its own list on the UI thread, stamped with the
// list's generation: the balloon, then the list's failure (nothing under
// way); a failed search is marked failed. Once the list started over, the
// same failure shows nothing and marks nothing.
TEST_F(ContentViews, APageFailureReachesItsOwnListUnlessTheListStartedOver) {
  using list = qel::view_frame::list;
  qel::search_view search;
  qel::my_videos_view mine;
  albums_view.set_frame(&frame);
  newest_view.set_frame(&frame);
  search.set_frame(&frame);
  mine.set_frame(&frame);
  // The kind alone does not tell the list: kind_videos belongs to album_videos, newest or
  // search_album_videos depending on the view. The view alone does not either, as my_videos_view
  // serves three lists by kind.
  const struct {
    qel::frame_view* view;
    int kind;
    list which;
  } rows[] = {
      {&albums_view, qel::view::kind_hot_albums, list::hot_albums},
      {&albums_view, qel::view::kind_videos, list::album_videos},
      {&newest_view, qel::view::kind_videos, list::newest},
      {&search, qel::view::kind_video_search, list::video_results},
      {&search, qel::view::kind_album_search, list::album_results},
      {&search, qel::view::kind_videos, list::search_album_videos},
      {&mine, qel::view::kind_my_videos, list::published},
      {&mine, qel::view::kind_my_videos_pending, list::pending},
      {&mine, qel::view::kind_my_videos_rejected, list::rejected},
  };
  for (const auto& r : rows) {
    // Each row runs twice: first the failure must reach its list, then the same failure must be
    // dropped because the list started over.
    for (const bool started_over : {false, true}) {
      const std::wstring which = std::to_wstring(static_cast<int>(r.which));
      SCOPED_TRACE(qel::wide_to_utf8(which) + (started_over ? ", started over" : ""));
      {
        // An earlier search row may have left the flag set, so it is cleared before each pass.
        std::lock_guard<std::recursive_mutex> hold(frame.search_lock);
        frame.search_failed = false;
      }
      const std::size_t before = frame.calls().size();
      // The failure is reported from a second thread, as a request would do it. Joining before the
      // count is compared makes sure that page_failed has returned.
      std::thread worker([&] { r.view->page_failed(qel::make_error<qel::io_error>(12029, "refused"), r.kind); });
      worker.join();
      EXPECT_EQ(before, frame.calls().size());  // nothing on the request thread
      // Starting over between the report and the pump makes the stamp stale: the failure was
      // queued for the previous generation of the list.
      if (started_over) frame.started_over(r.which);
      backend->pump();
      const std::vector<qel_test::frame_call> all = frame.calls();
      // Keeps only the calls added since this pass began, because the frame records across all
      // rows.
      const std::vector<qel_test::frame_call> calls(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      // Only the two result lists set search_failed. A failure in search_album_videos comes from
      // the same view but must leave the flag alone.
      const bool search_results = r.which == list::video_results || r.which == list::album_results;
      {
        std::lock_guard<std::recursive_mutex> hold(frame.search_lock);
        EXPECT_EQ(search_results && !started_over, frame.search_failed);
      }
      if (started_over) {
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(frame.failed(r.which));
        continue;
      }
      ASSERT_EQ(2u, calls.size());
      EXPECT_EQ("ShowBalloon", calls[0].name);
      EXPECT_EQ("ShowListState", calls[1].name);
      EXPECT_EQ(which, calls[1].a);
      EXPECT_EQ(L"free, failed", calls[1].b);
      frame.started_over(r.which);
    }
  }

  // Errors that belong to no page go through error(). Two are raised but one balloon is expected,
  // because the second carries no record.
  const std::size_t before = frame.calls().size();
  std::thread worker([&] {
    albums_view.error(qel::make_error<qel::io_error>(12007, "no host"));
    newest_view.error(qel::io_error());  // no record: logged only
  });
  worker.join();
  backend->pump();
  const std::vector<qel_test::frame_call> all = frame.calls();
  const std::vector<qel_test::frame_call> calls(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("ShowBalloon", calls[0].name);
}

// The picture's path is built from the id, so a test can tell from the path which video reached
// the frame. The counts 12 and 3 differ, so swapped columns would be noticed.
qel::view::record my_video(const std::wstring& id) {
  qel::view::up_video v;
  v.id = id;
  v.title = L"t";
  v.image = L"/cache/" + id + L".jpg";
  v.play_count = 12;
  v.comment_count = 3;
  v.description = L"desc";
  v.uploadtime = L"2024-01-01";
  return qel::view::copy_of(v);
}

TEST_F(ContentViews, MyVideosGoToTheirListsWithTheSkinPictures) {
  qel::my_videos_view v;
  v.set_frame(&frame);
  v.show_list({my_video(L"p1"), my_video(L"p2")}, 8);
  v.show_list({my_video(L"w1")}, 9);
  v.show_list({my_video(L"r1")}, 10);
  // A kind that is none of the three lists; x must not turn up among the published videos.
  v.show_list({my_video(L"x")}, 13);
  v.show_item(my_video(L"p1"), 8);
  const auto published = frame.calls_named("ShowPublishedVideo");
  // Two videos from show_list and one from show_item, which adds p1 again; the same id is not
  // filtered out here.
  ASSERT_EQ(3u, published.size());
  EXPECT_EQ(L"/cache/p1.jpg", published[0].b);
  const std::wstring folder = platform::from_path(platform::program_folder());
  ASSERT_EQ(1u, frame.calls_named("ShowPendingVideo").size());
  // Pending and rejected videos show a picture from the skin folder in place of their own
  // "/cache/" image, which only the published ones keep.
  EXPECT_EQ(folder + L"/VelmoraSkin/none.jpg", frame.calls_named("ShowPendingVideo")[0].b);
  EXPECT_EQ(folder + L"/VelmoraSkin/reject.jpg", frame.calls_named("ShowRejectedVideo")[0].b);

  qel::my_video_row row;
  // fill_row needs no view object. It puts ui_text 71 before the description and ui_text 72 after
  // the upload date, and turns the counts into text.
  qel::my_videos_view::fill_row(static_cast<const qel::view::up_video&>(*my_video(L"f")), row);
  EXPECT_EQ(L"12", row.plays);
  EXPECT_EQ(L"3", row.comments);
  EXPECT_EQ(std::wstring(qel::ui_text[71]) + L"desc", row.description);
  EXPECT_EQ(std::wstring(L"2024-01-01") + qel::ui_text[72], row.published);

  // The removal is asked for on another thread and must wait for the UI thread: no row goes before
  // the pump, and exactly one after it.
  std::thread worker([&] { qel::row_remover_of(&v)->remove_video(L"p2"); });
  worker.join();
  EXPECT_TRUE(frame.calls_named("RemoveRowByKey").empty());
  backend->pump();
  ASSERT_EQ(1u, frame.calls_named("RemoveRowByKey").size());
  EXPECT_EQ(L"yifabu_listboxex", frame.calls_named("RemoveRowByKey")[0].a);
  EXPECT_EQ(L"p2", frame.calls_named("RemoveRowByKey")[0].b);
}

// The name holds quotes and Chinese, the title markup and an ampersand, so each field has
// something to escape. The link travels in the image field.
qel::view::record comment(const std::string& text, const std::string& link) {
  qel::view::content c;
  c.uname = "小明 \"q\"";
  c.topic_title = "<b>topic</b> & co";
  c.pubdate = "2024-02-03 10:00";
  c.text = text;
  c.image = qel::utf8_to_wide(link);
  return qel::view::copy_of(c);
}

TEST_F(ContentViews, AnEmptyCommentListLoadsAnEmptyText) {
  qel::my_message_view v;
  v.set_frame(&frame);
  // An empty list of kind 13 still loads, with an empty text, but does not clear the messages. The
  // list of kind 8 after it has a comment and must be ignored, which leaves one LoadComments.
  v.show_list({}, 13);
  v.show_list({comment("x", "")}, 8);  // not its kind
  backend->pump();
  ASSERT_EQ(1u, frame.calls_named("LoadComments").size());
  EXPECT_EQ(L"", frame.calls_named("LoadComments")[0].a);
  EXPECT_TRUE(frame.calls_named("ClearMessages").empty());
}

TEST_F(ContentViews, CommentTextsArriveUnchangedInTheDocument) {
  // Holds characters that would end a script string or an XML element if they were pasted in raw:
  // quotes, a backslash, a line break, closing and opening tags. The text must come back
  // unchanged.
  const std::string hard = "quote \" back \\ line\nbreak </script> \xE2\x80\xA8 <img src=x onerror=alert(1)> 中文";
  qel::my_message_view v;
  v.set_frame(&frame);
  v.show_list({comment(hard, "http://site/activity/9"), comment("plain", "http://site/v/1")}, 13);
  backend->pump();
  const auto calls = frame.calls();
  // Exactly two calls in this order: the old messages are cleared, then both comments arrive in
  // one document.
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ("ClearMessages", calls[0].name);
  EXPECT_EQ("LoadComments", calls[1].name);

  platform::xml::document doc;
  // Parsing the document again compares the decoded texts, so the test does not depend on how the
  // view escapes them.
  ASSERT_TRUE(doc.load_string(qel::wide_to_utf8(calls[1].a)));
  const auto items = doc.select("iContents/icontent");
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(hard, items[0].first_child("icontent").text());
  EXPECT_EQ("小明 \"q\"" + qel::ui_text.narrow(97), items[0].first_child("iuserName").text());
  EXPECT_EQ("<b>topic</b> & co", items[0].first_child("ititle").text());
  EXPECT_EQ("2024-02-03 10:00", items[0].first_child("iUpdateTime").text());
  // The type follows from the link: the one with /activity/ gets ui_text 99, the other ui_text 98.
  EXPECT_EQ(qel::ui_text.narrow(99), items[0].first_child("itype").text());
  EXPECT_EQ(qel::ui_text.narrow(98), items[1].first_child("itype").text());
}

// Each show_item fills two labels, the total and then the unread count, and set_count fills one: 2
// + 2 + 1 = 5. An unread count of 0 is written out too. Nothing is pumped, so the labels must be
// set at once.
TEST_F(ContentViews, MessageCountsGoToTheirLabels) {
  qel::my_message_view v;
  v.set_frame(&frame);
  qel::message_counts one;
  one.total = 1;
  one.unread = 0;
  qel::message_counts many;
  many.total = 5;
  many.unread = 2;
  v.show_item(qel::view::copy_of(one), 0);
  v.show_item(qel::view::copy_of(many), 0);
  v.set_count(42);
  const auto labels = frame.calls_named("SetLabelText");
  ASSERT_EQ(5u, labels.size());
  EXPECT_EQ(L"xitongxiaoxi_count", labels[0].a);
  EXPECT_EQ(L"共1条", labels[0].b);
  EXPECT_EQ(L"包含0条未读", labels[1].b);
  EXPECT_EQ(L"共5条", labels[2].b);
  EXPECT_EQ(L"包含2条未读", labels[3].b);
  EXPECT_EQ(L"wodexiaoxi_count", labels[4].a);
  EXPECT_EQ(L"42", labels[4].b);
}

}  // namespace
