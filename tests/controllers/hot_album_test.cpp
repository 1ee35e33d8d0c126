// The hot-album controller against the local site: paging of both lists, the
// view calls, the pictures of each record, the cache folders and failures.
#include "client/controllers/hot_album_controler.h"

#include "client/core/files.h"
#include "client/records/video.h"
#include "tests/controllers/content_site.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>

#include <atomic>

namespace {

namespace fs = boost::filesystem;
using fakesite::web_api;
using qel_test::view_call;

// The kinds that tell this controller's view calls apart: 2 for the album list, 0 for the videos
// of an album.
const int albums = 2;
const int videos = 0;

class HotAlbums : public qel_test::content_site {
 protected:
  // An album record as the view received it.
  static qel::view::album album(const std::string& id) {
    // Only the id is filled in; it is the one album value that the expected request bodies below
    // contain.
    qel::view::album a;
    a.id = qel::utf8_to_wide(id);
    return a;
  }

  // n albums "a0".., each with its own picture and the given videos.
  void set_numbered_albums(int n, const std::vector<fakesite::video>& their_videos = {}) {
    std::vector<fakesite::album> list;
    std::vector<std::string> images;
    for (int i = 0; i < n; ++i) {
      fakesite::album a;
      a.albumid = "a" + std::to_string(i);
      a.name = "album " + a.albumid;
      a.image = a.albumid + ".jpg";
      a.videos = their_videos;
      list.push_back(a);
      images.push_back(a.image);
    }
    api.set_albums(list);
    serve_images(images);
  }

  // A hot-album reply of one album named after the page, of 40 pages.
  void serve_forty_pages() {
    // The handler runs after this function has returned, so it holds the address by value.
    const std::string image = api.image_url("a1.jpg");
    // Page 7 gives an album "p7". The total stays at 40, well above the 26 pages the paging test
    // expects, so the reply's own total never ends the list.
    api.http().on("POST", web_api::hot_albums_path, [image](const fakesite::request& r) {
      const std::string page = fakesite::form_value(r.body, "pagenum");
      return fakesite::reply::text(fakesite::xml_reply(
          "<status>success</status><totalpages>40</totalpages><data><album><albumid>p" + page +
          "</albumid><imgurl>" + image + "</imgurl></album></data>"));
    });
  }

  // The base class is built first, so the server already exists when this initializer passes it
  // on.
  qel::hot_album_controler& controller = make<qel::hot_album_controler>(server.get(), &view);
};

TEST_F(HotAlbums, AlbumsArriveWithTheirPicturesInTheCache) {
  ASSERT_TRUE(controller.query_hot_albums());
  // Pictures are fetched for records of a list, so once both items are in, the list is in too.
  ASSERT_TRUE(wait_calls(view, view_call::item, albums, 2));

  const auto lists = calls_of(view, view_call::list, albums);
  ASSERT_EQ(1u, lists.size());
  ASSERT_EQ(2u, lists[0].records.size());
  const auto first = lists[0].as<qel::view::album>(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(L"a1", first->id);
  EXPECT_EQ(L"Travel", first->title);
  EXPECT_EQ(2u, first->video_count);
  const auto items = calls_of(view, view_call::item, albums);
  // The pictures come one after another in list order, which makes the positions in `items`
  // predictable.
  EXPECT_EQ(L"a1", items[0].records[0]->id);
  EXPECT_EQ(L"a2", items[1].records[0]->id);
  EXPECT_EQ(fs::path(qel::wide_to_utf8(qel::app_data_folder())) / "hotalbum",
            fs::path(qel::wide_to_utf8(items[0].records[0]->image)).parent_path());
  expect_own_pictures(view, albums, albums);
  // No view call may come from the thread that asked for the page; a view has to expect calls from
  // the server's thread.
  for (const view_call& call : view.calls()) EXPECT_NE(std::this_thread::get_id(), call.thread);
}

TEST_F(HotAlbums, PagingStopsAtTheLastPageOfTheReply) {
  set_numbered_albums(45);  // 3 pages of 20
  std::vector<bool> asked_more;
  // Asks for the next page from inside the list call. With 20, 20 and 5 albums, the calls for
  // pages 1 and 2 each get true, and the one for page 3 gets false.
  view.on_show_list([&](const view_call&) { asked_more.push_back(controller.query_hot_albums()); });
  ASSERT_TRUE(controller.query_hot_albums());
  ASSERT_TRUE(wait_calls(view, view_call::list, albums, 3));
  // The last five pictures belong to page 3, so waiting for them also lets the third callback
  // finish before asked_more is read.
  ASSERT_TRUE(wait_calls(view, view_call::item, albums, 45));

  EXPECT_EQ((std::vector<bool>{true, true, false}), asked_more);
  EXPECT_FALSE(controller.query_hot_albums());
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), pages_asked(web_api::hot_albums_path));
  expect_own_pictures(view, albums, albums);
}

// The call from the test asks for page 1 and the callbacks ask for pages 2 to 26. The callback of
// the 26th list is the first to be refused, though the site still announces 40 pages.
TEST_F(HotAlbums, AViewAskingInsideShowListGetsAtMost26Pages) {
  serve_forty_pages();
  // Atomic because the callback counts on the server's thread while the test polls the value.
  std::atomic<int> refused{0};
  view.on_show_list([&](const view_call&) {
    if (!controller.query_hot_albums()) ++refused;
  });
  ASSERT_TRUE(controller.query_hot_albums());
  ASSERT_TRUE(wait_calls(view, view_call::list, albums, 26));
  // The 26th list may become visible before its callback has counted the refusal, so this needs a
  // wait of its own.
  ASSERT_TRUE(wait_until([&] { return refused == 1; }));

  EXPECT_FALSE(controller.query_hot_albums());
  const std::vector<std::string> pages = pages_asked(web_api::hot_albums_path);
  ASSERT_EQ(26u, pages.size());
  EXPECT_EQ("26", pages.back());
}

TEST_F(HotAlbums, AlbumVideosCountOnUntilReset) {
  set_numbered_albums(2, numbered_videos("v", 25));  // 2 pages of videos each
  ASSERT_TRUE(controller.query_album_videos(album("a0")));
  ASSERT_TRUE(wait_calls(view, view_call::list, videos, 1));
  ASSERT_TRUE(controller.query_album_videos(album("a1")));  // no reset: page 2
  ASSERT_TRUE(wait_calls(view, view_call::list, videos, 2));
  // Both albums share one page counter. 25 videos make pages of 20 and 5, so after a0's page 1 and
  // a1's page 2 nothing is left, even though a1's first page was never read.
  EXPECT_FALSE(controller.query_album_videos(album("a1")));
  controller.reset_album_videos();
  ASSERT_TRUE(controller.query_album_videos(album("a1")));
  ASSERT_TRUE(wait_calls(view, view_call::list, videos, 3));

  const std::vector<std::string> sent = bodies(web_api::album_videos_path);
  ASSERT_EQ(3u, sent.size());
  // The exact body is compared, so the order of the fields counts as well as their values.
  EXPECT_EQ("client_id=9719575656&sort=asc&format=xml&albumid=a0&pagenum=1&pagesize=20", sent[0]);
  EXPECT_EQ("client_id=9719575656&sort=asc&format=xml&albumid=a1&pagenum=2&pagesize=20", sent[1]);
  EXPECT_EQ("client_id=9719575656&sort=asc&format=xml&albumid=a1&pagenum=1&pagesize=20", sent[2]);
  // The hot-album list was never touched.
  EXPECT_TRUE(controller.query_hot_albums());
}

// An empty page of a longer list counts as read: the view hears it came
// (a page without records), no picture is fetched, and page 2 comes next.
TEST_F(HotAlbums, AnEmptyPageCountsAndReachesTheViewWithoutRecords) {
  // The total of 2 is what allows a second request; the empty data element alone does not end the
  // list.
  api.http().on("POST", web_api::hot_albums_path,
                fakesite::reply::text(fakesite::xml_reply("<status>success</status><totalpages>2</totalpages><data/>")));
  ASSERT_TRUE(controller.query_hot_albums());
  ASSERT_TRUE(wait_calls(view, view_call::list, albums, 1));
  EXPECT_TRUE(calls_of(view, view_call::list, albums)[0].records.empty());
  ASSERT_TRUE(controller.query_hot_albums());
  ASSERT_TRUE(wait_until([&] { return pages_asked(web_api::hot_albums_path).size() == 2; }));
  EXPECT_EQ("2", pages_asked(web_api::hot_albums_path)[1]);
  // a1 and a2 are the albums the site has by default; a request for their pictures would mean
  // records came from somewhere other than this reply.
  EXPECT_TRUE(api.received("/images/a1.jpg").empty());
  EXPECT_TRUE(api.received("/images/a2.jpg").empty());
}

TEST_F(HotAlbums, WithoutAViewPagesAndPicturesStillCome) {
  auto& blind = make<qel::hot_album_controler>(server.get(), nullptr);
  ASSERT_TRUE(blind.query_hot_albums());
  // With no view to wait on, progress is read from the site's request log and from the cache
  // folder.
  ASSERT_TRUE(wait_until([&] { return api.received("/images/a2.jpg").size() == 1; }));
  // The site logs a request before the client has stored the picture, so the files need a second
  // wait. The folder test comes first because directory_iterator throws on a missing folder.
  ASSERT_TRUE(wait_until([&] {
    const fs::path cache = fs::path(qel::wide_to_utf8(qel::app_data_folder())) / "hotalbum";
    return fs::is_directory(cache) && std::distance(fs::directory_iterator(cache), fs::directory_iterator()) == 2;
  }));
  EXPECT_FALSE(blind.query_hot_albums());
  EXPECT_TRUE(view.calls().empty());
}

TEST_F(HotAlbums, AFailedRequestReachesTheViewAndThePageIsAskedAgain) {
  // Copies of the handler share this counter through the pointer, so exactly the first request
  // gets the 503 whichever copy answers.
  auto answered = std::make_shared<std::atomic<int>>(0);
  const std::string page = fakesite::xml_reply(
      "<status>success</status><totalpages>2</totalpages><data><album><albumid>a1</albumid></album></data>");
  api.http().on("POST", web_api::hot_albums_path, [answered, page](const fakesite::request&) {
    return (*answered)++ == 0 ? fakesite::reply::text("busy", 503) : fakesite::reply::text(page);
  });
  ASSERT_TRUE(controller.query_hot_albums());
  ASSERT_TRUE(wait_calls(view, view_call::error, 0, 1));
  const view_call failure = calls_of(view, view_call::error, 0)[0];
  EXPECT_TRUE(failure.io_error);
  // The site did answer here, so the error is marked as an I/O error but has code 0; a dropped
  // connection carries a code of its own.
  EXPECT_EQ(0, failure.code);
  EXPECT_EQ("接口数据错误", failure.message);

  ASSERT_TRUE(controller.query_hot_albums());
  ASSERT_TRUE(wait_calls(view, view_call::list, albums, 1));
  // The page number moves on only when a page has been read, so the retry sends 1 again and not 2.
  EXPECT_EQ((std::vector<std::string>{"1", "1"}), pages_asked(web_api::hot_albums_path));
}

TEST_F(HotAlbums, AFailedPictureStopsTheChainUntilTheNextPage) {
  set_numbered_albums(25);
  // a0 is the first picture in the chain, so its failure leaves all 20 pictures of page 1
  // unfetched.
  api.http().on("GET", "/images/a0.jpg", fakesite::reply::hang_up());
  ASSERT_TRUE(controller.query_hot_albums());
  // The good picture may be put back only after the error has been seen; otherwise the first fetch
  // could succeed and the chain would never stop.
  ASSERT_TRUE(wait_calls(view, view_call::error, 0, 1));
  EXPECT_TRUE(calls_of(view, view_call::error, 0)[0].io_error);
  api.http().on("GET", "/images/a0.jpg", fakesite::reply::text(fakesite::image_bytes("a0.jpg")));
  ASSERT_TRUE(controller.query_hot_albums());  // page 2 starts the chain again, with a0
  // 25 items are the 20 left over from page 1 and the 5 of page 2: a failure keeps the waiting
  // records, including the one that failed.
  ASSERT_TRUE(wait_calls(view, view_call::item, albums, 25));
  EXPECT_EQ(L"a0", calls_of(view, view_call::item, albums)[0].records[0]->id);
  expect_own_pictures(view, albums, albums);
}

TEST_F(HotAlbums, APageDuringADelayedFetchJoinsTheChain) {
  set_numbered_albums(21);  // pages of 20 and 1
  api.set_image_delay(std::chrono::milliseconds(300));
  ASSERT_TRUE(controller.query_hot_albums());
  // Once the site has logged the request for a0, the 300 ms delay keeps that fetch open while the
  // next page is asked for.
  ASSERT_TRUE(wait_until([&] { return !api.received("/images/a0.jpg").empty(); }));
  ASSERT_TRUE(controller.query_hot_albums());  // arrives while a0 is on its way
  // Left in place, the delay would add about 6 s for the other 20 pictures.
  api.set_image_delay(std::chrono::milliseconds(0));
  ASSERT_TRUE(wait_calls(view, view_call::item, albums, 21));
  ASSERT_TRUE(wait_calls(view, view_call::list, albums, 2));

  expect_own_pictures(view, albums, albums);
  // One request per picture shows that the second page extended the running chain and did not
  // start another beside it.
  for (int i = 0; i < 21; ++i)
    EXPECT_EQ(1u, api.received("/images/a" + std::to_string(i) + ".jpg").size()) << i;
}

TEST_F(HotAlbums, AResetDuringADelayedFetchGivesTheOldPictureToNobody) {
  // The prefixes x and y tell the two albums' videos apart in the request log and in the view
  // calls.
  std::vector<fakesite::album> two(2);
  two[0].albumid = "old";
  two[0].videos = numbered_videos("x", 3);
  two[1].albumid = "new";
  two[1].videos = numbered_videos("y", 2);
  api.set_albums(two);
  api.set_image_delay(std::chrono::milliseconds(300));
  ASSERT_TRUE(controller.query_album_videos(album("old")));
  // The reset has to fall between the request for x0 and its reply, so the test waits until the
  // site has the request.
  ASSERT_TRUE(wait_until([&] { return !api.received("/images/x0.jpg").empty(); }));
  controller.reset_album_videos();
  ASSERT_TRUE(controller.query_album_videos(album("new")));
  api.set_image_delay(std::chrono::milliseconds(0));
  ASSERT_TRUE(wait_calls(view, view_call::item, videos, 2));
  ASSERT_TRUE(wait_until([&] { return api.received("/images/y1.jpg").size() == 1; }));

  const auto items = calls_of(view, view_call::item, videos);
  // Exactly two items: x0's picture was requested, but its record was dropped by the reset and
  // must not be shown, nor may its file be given to y0.
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(L"y0", items[0].records[0]->id);
  EXPECT_EQ(L"y1", items[1].records[0]->id);
  expect_own_pictures(view, videos, videos);
  // The reset also discards the old records still waiting, so x1 is never asked for.
  EXPECT_TRUE(api.received("/images/x1.jpg").empty());
}

TEST_F(HotAlbums, CacheFoldersAreEmptiedOncePerRunInTheDataFolderOnly) {
  const fs::path data(qel::wide_to_utf8(qel::app_data_folder()));
  fs::create_directories(data / "hotalbum");
  // Stands for a picture left by an earlier run; the first use of the cache has to remove it.
  qel_test::write_file(data / "hotalbum" / "last-run.jpg", "old");
  // A relative path, so this is a folder of the same name under the working folder, which the
  // emptying must leave alone.
  fs::create_directories("hotalbum");  // the program folder's
  qel_test::write_file(fs::path("hotalbum") / "keep.jpg", "program file");

  ASSERT_TRUE(controller.query_hot_albums());
  ASSERT_TRUE(wait_calls(view, view_call::item, albums, 2));
  // A second controller in the same process uses the same cache folder, after the first has
  // already filled it.
  auto& second = make<qel::hot_album_controler>(server.get(), &other_view);
  ASSERT_TRUE(second.query_hot_albums());
  ASSERT_TRUE(wait_calls(other_view, view_call::item, albums, 2));

  EXPECT_FALSE(fs::exists(data / "hotalbum" / "last-run.jpg"));
  EXPECT_TRUE(fs::exists(fs::path("hotalbum") / "keep.jpg"));
  // Pictures shown to either view must still exist after the second controller has worked, so a
  // view can keep using the paths it was given.
  for (const auto* v : {&view, &other_view})
    for (const view_call& item : calls_of(*v, view_call::item, albums))
      EXPECT_TRUE(fs::exists(qel::wide_to_utf8(item.records[0]->image)));
}

}  // namespace
