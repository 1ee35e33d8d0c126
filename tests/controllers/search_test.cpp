// The search controller against the local site: both searches' paging, the
// keyword change, the counts and the pictures of each result.
#include "client/controllers/search_controler.h"

#include "tests/controllers/content_site.h"

#include <atomic>

namespace {

using fakesite::web_api;
using qel_test::view_call;

// The kinds by which the recorded view calls are told apart. They are written as plain numbers, so
// these tests also hold the controller to the values 1 for found videos and 3 for found albums.
const int videos = 1;
const int albums = 3;

class Search : public qel_test::content_site {
 protected:
  // Built while the fixture is constructed, after the base class, whose server and view it is
  // given.
  qel::search_controler& controller = make<qel::search_controler>(server.get(), &view);
};

// With 20 records to a page, 25 videos make pages of 20 and 5. The keyword belongs to both
// searches: changing it through one of them puts the other back to page 1 as well.
TEST_F(Search, ANewKeywordStartsBothSearchesAgain) {
  api.set_videos(numbered_videos("v", 25));  // "video v0".."video v24"
  ASSERT_TRUE(controller.search_videos(L"video"));
  // Each page is waited for before the next is asked, so the controller knows from the reply how
  // many pages there are.
  ASSERT_TRUE(wait_calls(view, view_call::list, videos, 1));
  ASSERT_TRUE(controller.search_videos(L"video"));
  ASSERT_TRUE(wait_calls(view, view_call::list, videos, 2));
  // Both pages are read, so the call returns false and sends nothing; the count of four requests
  // further down would show an extra one.
  EXPECT_FALSE(controller.search_videos(L"video"));

  ASSERT_TRUE(controller.search_albums(L"Travel"));
  // The video search had reached its end for "video", yet it may ask again because the album
  // search above has already changed the keyword.
  ASSERT_TRUE(controller.search_videos(L"Travel"));
  ASSERT_TRUE(wait_calls(view, view_call::list, albums, 1));
  // The album list can arrive before the last video request is sent, so the test waits for all
  // four bodies before it indexes them.
  ASSERT_TRUE(wait_until([&] { return bodies(web_api::search_path).size() == 4; }));

  const std::vector<std::string> sent = bodies(web_api::search_path);
  // The whole body is compared, order of keys included. The two searches differ only in range, and
  // the page number goes 1, 2 and then back to 1 for the new keyword.
  const std::string video_search = "client_id=9719575656&sort=play_count&range=video&format=xml&keyword=";
  EXPECT_EQ(video_search + "video&pagenum=1&pagesize=20", sent[0]);
  EXPECT_EQ(video_search + "video&pagenum=2&pagesize=20", sent[1]);
  EXPECT_EQ("client_id=9719575656&sort=play_count&range=album&format=xml&keyword=Travel&pagenum=1&pagesize=20",
            sent[2]);
  EXPECT_EQ(video_search + "Travel&pagenum=1&pagesize=20", sent[3]);

  ASSERT_EQ(20u, calls_of(view, view_call::list, videos)[0].records.size());
  ASSERT_EQ(5u, calls_of(view, view_call::list, videos)[1].records.size());
  const auto album = calls_of(view, view_call::list, albums)[0].as<qel::view::album>(0);
  ASSERT_TRUE(album);
  EXPECT_EQ(L"a1", album->id);
}

TEST_F(Search, TheKeywordCannotAddKeysToTheRequest) {
  fakesite::video v;
  v.uuid = "tj";
  // The title contains the full keyword, so the site finds this video only if the & and = reach it
  // as part of the keyword's value.
  v.title = "tom&jerry 中 x&range=album";
  v.image = "v1.jpg";
  api.set_videos({v});
  ASSERT_TRUE(controller.search_videos(L"x&range=album"));
  ASSERT_TRUE(wait_calls(view, view_call::list, videos, 1));
  const auto found = calls_of(view, view_call::list, videos)[0];
  ASSERT_EQ(1u, found.records.size());
  EXPECT_EQ(L"tj", found.records[0]->id);
  // Decoded, the keyword is whole again and range is still video. Sent unescaped, the keyword
  // would end at "x" and a second range key would follow it.
  EXPECT_EQ("x&range=album", fakesite::form_value(bodies(web_api::search_path).at(0), "keyword"));
  EXPECT_EQ("video", fakesite::form_value(bodies(web_api::search_path).at(0), "range"));
}

TEST_F(Search, CountsOfTheLastReplyAreReadInsideShowList) {
  api.set_channel_count(7);
  api.set_videos(numbered_videos("v", 3));
  std::vector<std::vector<int>> seen;
  view.on_show_list([&](const view_call&) {
    // Starting at -1 shows a count that page_counts leaves unwritten, which a 0 would hide behind
    // the expected album count.
    int video = -1, album = -1, channel = -1;
    controller.page_counts(video, album, channel);
    seen.push_back({video, album, channel});
  });
  ASSERT_TRUE(controller.search_videos(L"video"));
  ASSERT_TRUE(wait_calls(view, view_call::item, videos, 3));
  // Three videos fit on one page, so show_list runs once for this search.
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ((std::vector<int>{3, 0, 7}), seen[0]);  // video, album, channel
}

TEST_F(Search, EachResultGetsItsOwnPictureInItsCache) {
  api.set_videos(numbered_videos("v", 3));
  std::vector<fakesite::album> found(2);
  for (int i = 0; i < 2; ++i) {
    found[i].albumid = "a" + std::to_string(i);
    // The name contains "video", so one keyword finds both the albums and the videos.
    found[i].name = "video album " + found[i].albumid;
    found[i].image = found[i].albumid + ".jpg";
  }
  api.set_albums(found);
  serve_images({"a0.jpg", "a1.jpg"});
  ASSERT_TRUE(controller.search_videos(L"video"));
  ASSERT_TRUE(controller.search_albums(L"video"));
  ASSERT_TRUE(wait_calls(view, view_call::item, videos, 3));
  ASSERT_TRUE(wait_calls(view, view_call::item, albums, 2));
  expect_own_pictures(view, videos, videos);
  expect_own_pictures(view, albums, albums);
  const std::string video_picture = qel::wide_to_utf8(calls_of(view, view_call::item, videos)[0].records[0]->image);
  const std::string album_picture = qel::wide_to_utf8(calls_of(view, view_call::item, albums)[0].records[0]->image);
  // In a show_item call the record's image is the path of the stored picture. The two searches
  // store theirs in separate folders.
  EXPECT_NE(std::string::npos, video_picture.find("/VideoSearch/"));
  EXPECT_NE(std::string::npos, album_picture.find("/AlbumSearch/"));
}

TEST_F(Search, AViewAskingForMoreInsideShowListPagesThrough) {
  api.set_videos(numbered_videos("v", 45));
  // Atomic because the view's callback may run on another thread than the test's.
  std::atomic<int> refused{0};
  view.on_show_list([&](const view_call& call) {
    // Asking from inside the callback works only if the page just shown is already counted as
    // read; otherwise the same page would be asked for again or the call refused.
    if (call.kind == videos && !controller.search_videos(L"video")) ++refused;
  });
  ASSERT_TRUE(controller.search_videos(L"video"));
  ASSERT_TRUE(wait_calls(view, view_call::list, videos, 3));
  // 45 videos make pages of 20, 20 and 5. The callbacks for pages 1 and 2 each ask for one more;
  // the one for page 3 is refused, so the count ends at exactly 1.
  ASSERT_TRUE(wait_until([&] { return refused == 1; }));
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), pages_asked(web_api::search_path));
}

// A reply whose status is no success is the site's refusal: the search
// fails for its list (not "nothing found"), and the page is asked again.
TEST_F(Search, ARefusedStatusFailsThatSearchAndItsPageIsAskedAgain) {
  // Both searches post to the same path, so the handler chooses by range. The video reply has a
  // page count and a record like the album one; only its status "ok" makes it a failure.
  api.http().on("POST", web_api::search_path, [](const fakesite::request& r) {
    const bool album = fakesite::form_value(r.body, "range") == "album";
    return fakesite::reply::text(fakesite::xml_reply(
        album ? "<status>TRUE</status><totalpages>1</totalpages><data><album><albumid>a1</albumid></album></data>"
              : "<status>ok</status><totalpages>1</totalpages><data><video><uuid>v1</uuid></video></data>"));
  });
  ASSERT_TRUE(controller.search_videos(L"video"));
  // Requests run in order: once the albums are shown, the videos' reply was read.
  ASSERT_TRUE(controller.search_albums(L"video"));
  ASSERT_TRUE(wait_calls(view, view_call::list, albums, 1));
  EXPECT_TRUE(calls_of(view, view_call::list, videos).empty());
  const auto failures = calls_of(view, view_call::error, videos);
  ASSERT_EQ(1u, failures.size());
  EXPECT_TRUE(failures[0].page_failure);
  EXPECT_EQ(videos, failures[0].kind);
  // The failed page was not counted as read, so the call is accepted even though that reply gave
  // totalpages as 1. Its request is the third, after one for each search, and again asks for page
  // 1.
  ASSERT_TRUE(controller.search_videos(L"video"));
  ASSERT_TRUE(wait_until([&] { return bodies(web_api::search_path).size() == 3; }));
  const std::vector<std::string> sent = bodies(web_api::search_path);
  EXPECT_EQ("1", fakesite::form_value(sent[2], "pagenum"));
}

}  // namespace
