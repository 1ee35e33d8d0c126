// The first request body of every paged list, byte for byte, as the site
// receives it.
#include "client/controllers/hot_album_controler.h"
#include "client/controllers/my_videos_controler.h"
#include "client/controllers/newest_recommand_controler.h"
#include "client/controllers/search_controler.h"
#include "client/controllers/user.h"
#include "tests/controllers/content_site.h"

#include <functional>

namespace {

using fakesite::web_api;

class ContentBodies : public qel_test::content_site {
 protected:
  // A member of the derived fixture, so it is destroyed before the base's server that it was
  // given.
  qel::user user{server.get()};
};

TEST_F(ContentBodies, FirstPageOfEachList) {
  // Set before any query, because the my-videos bodies must carry it; the expected token is
  // spelled out below.
  user.access_token = wide(api.current_account().access_token);
  auto& hot = make<qel::hot_album_controler>(server.get(), &view);
  auto& newest = make<qel::newest_recommand_controler>(server.get(), &view);
  auto& search = make<qel::search_controler>(server.get(), &view);
  auto& mine = make<qel::my_videos_controler>(server.get(), &view, &user);
  qel::view::album album;
  album.id = L"a1";
  // Tests the form encoding: & becomes %26, the space becomes +, and the last character its three
  // UTF-8 bytes in lower-case hex, %e4%b8%ad.
  const std::wstring keyword = L"tom&jerry 中";

  const std::string paging = "&pagenum=1&pagesize=20";
  const std::string token = "&access_token=token-0123456789";
  // In the my-videos rows the number picks the filter: 8 sends no approve_status, 9 sends none, 10
  // sends rejected. An empty body marks a call that must send nothing.
  const struct {
    // Kept as a function so that each request is made only when the loop reaches its row, after
    // the previous body has arrived.
    std::function<void()> ask;
    const char* path;
    std::string body;
  } lists[] = {
      {[&] { hot.query_hot_albums(); }, web_api::hot_albums_path,
       "client_id=9719575656&duration=week&format=xml" + paging},
      {[&] { hot.query_album_videos(album); }, web_api::album_videos_path,
       "client_id=9719575656&sort=asc&format=xml&albumid=a1" + paging},
      {[&] { newest.query_newest(); }, web_api::recommend_path, "client_id=9719575656&sort=desc&format=xml" + paging},
      {[&] { search.search_videos(keyword); }, web_api::search_path,
       "client_id=9719575656&sort=play_count&range=video&format=xml&keyword=tom%26jerry+%e4%b8%ad" + paging},
      {[&] { search.search_albums(keyword); }, web_api::search_path,
       "client_id=9719575656&sort=play_count&range=album&format=xml&keyword=tom%26jerry+%e4%b8%ad" + paging},
      {[&] { mine.query_my_videos(user, 8); }, web_api::my_videos_path,
       "client_id=9719575656&format=xml" + token + paging},
      {[&] { mine.query_my_videos(user, 9); }, web_api::my_videos_path,
       "client_id=9719575656&format=xml&approve_status=none" + token + paging},
      {[&] { mine.query_my_videos(user, 10); }, web_api::my_videos_path,
       "client_id=9719575656&format=xml&approve_status=rejected" + token + paging},
      {[&] { mine.query_my_videos(user, 7); }, web_api::my_videos_path, ""},  // queues nothing
  };
  for (const auto& list : lists) {
    // Several rows share a path, so the new body is recognised by the count growing by one from
    // here.
    const std::size_t before = bodies(list.path).size();
    list.ask();
    // There is no arrival to wait for; the count after the loop covers this row.
    if (list.body.empty()) continue;
    // back() below is this row's body only once it has arrived, so a timeout ends the test here.
    ASSERT_TRUE(wait_until([&] { return bodies(list.path).size() == before + 1; })) << list.body;
    EXPECT_EQ(list.body, bodies(list.path).back());
  }
  // One body each for 8, 9 and 10; a request for 7 would be a fourth.
  EXPECT_EQ(3u, bodies(web_api::my_videos_path).size());
}

}  // namespace
