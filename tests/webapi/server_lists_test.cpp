// Paged list commands run by qel::server against the local site: replies turn
// into records, and the records' images are fetched into the cache.
#include "client/webapi/server.h"

#include "client/core/files.h"
#include "client/core/text.h"
#include "client/webapi/album_parser.h"
#include "client/webapi/http_command.h"
#include "client/webapi/server_command.h"
#include "client/webapi/video_parser.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using fakesite::web_api;

// A controller as the list controllers are: it asks for pages, and fetches the
// images of each page one after the other; it tells the test when a chain
// ends (no image left, or an error).
template <class Parser, class Item, class View>
class list_controller : public qel::controler {
 public:
  list_controller(qel::server& server, std::wstring url, std::wstring body, std::wstring cache)
      : server_(server), url_(std::move(url)), body_(std::move(body)), cache_(std::move(cache)) {
    list.set_owner(this);
  }

  // Queues the next page; false when there is none.
  bool ask() {
    const std::wstring paging = list.page_query();
    if (paging.empty()) return false;
    auto* request = new qel::http_command(&list);
    request->set_request(url_, body_ + paging, L"POST");
    server_.add_command(request);
    return true;
  }

  void on_results(qel::controler::command*) override { fetch_next(); }
  void on_downloaded(qel::controler::command*) override { fetch_next(); }
  void on_io_error(const qel::io_error&) override { finish(); }

  bool wait_for_chain_end() {
    std::unique_lock<std::mutex> hold(lock_);
    const bool ended = changed_.wait_for(hold, std::chrono::seconds(20), [this] { return chains_ended_ > 0; });
    chains_ended_ = 0;
    return ended;
  }

  qel::server_command<Parser, Item, View> list;

 private:
  void fetch_next() {
    std::wstring url, local_path = cache_;
    list.next_download(url, local_path);
    if (url.empty()) return finish();
    auto* fetch = new qel::http_command(&list);
    fetch->set_download(url, local_path);
    server_.add_command(fetch);
  }

  void finish() {
    std::lock_guard<std::mutex> hold(lock_);
    ++chains_ended_;
    changed_.notify_all();
  }

  qel::server& server_;
  const std::wstring url_, body_, cache_;
  std::mutex lock_;
  std::condition_variable changed_;
  int chains_ended_ = 0;
};

using albums_controller = list_controller<qel::albums_parser, qel::album_parser, qel::view::album>;
using videos_controller = list_controller<qel::videos_parser, qel::video_parser, qel::view::video>;

std::wstring wide(const std::string& text) { return qel::utf8_to_wide(text); }

class ServerLists : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::current_path(qel_test::fresh_dir("program"));
    qel_test::write_file("urlconfig.xml", api.urlconfig());
  }

  // A controller kept by the fixture: the request thread may still be in a
  // controller's callback when the test has seen the end it waited for, so
  // controllers must outlive the server (declared before it, they go after it).
  template <class Controller>
  Controller& make(const std::string& path, std::wstring body, std::wstring cache) {
    auto made = std::make_shared<Controller>(server, wide(api.url(path)), std::move(body), std::move(cache));
    controllers_.push_back(made);
    return *made;
  }

  web_api api;

 private:
  std::vector<std::shared_ptr<void>> controllers_;

 protected:
  qel::server server;
};

TEST_F(ServerLists, HotAlbumsComeBackAsRecordsWithTheirImagesInTheCache) {
  albums_controller& albums = make<albums_controller>(
      web_api::hot_albums_path, L"client_id=9719575656&duration=week&format=xml", L"\\hotalbum");
  ASSERT_TRUE(albums.ask());
  ASSERT_TRUE(albums.wait_for_chain_end());

  const auto records = albums.list.results();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->id, L"a1");
  EXPECT_EQ(records[0]->title, L"Travel");
  EXPECT_EQ(records[0]->video_count, 2u);
  EXPECT_EQ(records[1]->id, L"a2");

  const auto last = albums.list.last_ready();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->id, L"a2");
  const fs::path cached(qel::wide_to_utf8(last->image));
  EXPECT_EQ(cached.parent_path(), fs::path(qel::wide_to_utf8(qel::app_data_folder())) / "hotalbum");
  EXPECT_EQ(qel_test::slurp(cached), fakesite::image_bytes("a2.jpg"));
  EXPECT_EQ(api.received(web_api::hot_albums_path).at(0).body,
            "client_id=9719575656&duration=week&format=xml&pagenum=1&pagesize=20");
  EXPECT_FALSE(albums.ask());  // one page held them all
}

TEST_F(ServerLists, VideoListsArePagedUntilTheLastPage) {
  std::vector<fakesite::video> videos;
  for (int i = 0; i < 25; ++i) {
    fakesite::video v;
    v.uuid = "v" + std::to_string(i);
    v.title = "video " + std::to_string(i);
    v.image = "v1.jpg";
    videos.push_back(v);
  }
  api.set_videos(videos);
  videos_controller& recommended = make<videos_controller>(
      web_api::recommend_path, L"client_id=9719575656&sort=desc&format=xml", L"\\todayrecommand");
  ASSERT_TRUE(recommended.ask());
  ASSERT_TRUE(recommended.wait_for_chain_end());
  EXPECT_EQ(recommended.list.results().size(), 20u);
  ASSERT_TRUE(recommended.ask());
  ASSERT_TRUE(recommended.wait_for_chain_end());
  EXPECT_EQ(recommended.list.results().size(), 5u);
  EXPECT_EQ(recommended.list.last_ready()->id, L"v24");
  EXPECT_FALSE(recommended.ask());

  const auto asked = api.received(web_api::recommend_path);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(fakesite::form_value(asked[1].body, "pagenum"), "2");
  EXPECT_EQ(api.received("/images/v1.jpg").size(), 25u);
}

TEST_F(ServerLists, AFailedImageEndsTheChainWithAnError) {
  api.http().on("GET", "/images/a1.jpg", fakesite::reply::hang_up());
  albums_controller& albums = make<albums_controller>(
      web_api::hot_albums_path, L"client_id=9719575656&duration=week&format=xml", L"\\hotalbum");
  ASSERT_TRUE(albums.ask());
  ASSERT_TRUE(albums.wait_for_chain_end());
  EXPECT_FALSE(albums.list.last_ready());
  EXPECT_EQ(albums.list.results().size(), 2u);
}

}  // namespace
