// The newest-recommendations controller against the local site: paging, the
// view calls, the pictures, and errors without a view.
#include "client/controllers/newest_recommand_controler.h"

#include "client/controllers/hot_album_controler.h"

#include "tests/controllers/content_site.h"

namespace {

using fakesite::web_api;
using qel_test::view_call;

class NewestRecommand : public qel_test::content_site {};

TEST_F(NewestRecommand, PagesArriveWithTheirPictures) {
  auto& controller = make<qel::newest_recommand_controler>(server.get(), &view);
  api.set_videos(numbered_videos("v", 25));
  view.on_show_list([&](const view_call&) { controller.query_newest(); });
  ASSERT_TRUE(controller.query_newest());
  ASSERT_TRUE(wait_calls(view, view_call::item, 0, 25));

  EXPECT_EQ(2u, calls_of(view, view_call::list, 0).size());
  EXPECT_FALSE(controller.query_newest());
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), pages_asked(web_api::recommend_path));
  expect_own_pictures(view, 0, 0);
  EXPECT_NE(std::string::npos,
            qel::wide_to_utf8(calls_of(view, view_call::item, 0)[0].records[0]->image).find("/newest_recommand/"));
}

TEST_F(NewestRecommand, AnErrorWithoutAViewReachesNobody) {
  auto& blind = make<qel::newest_recommand_controler>(server.get(), nullptr);
  auto& sequencer = make<qel::hot_album_controler>(server.get(), &view);
  api.http().on("POST", web_api::recommend_path, fakesite::reply::hang_up());
  ASSERT_TRUE(blind.query_newest());
  // Requests run in order: once the albums are shown, the failure was handled.
  ASSERT_TRUE(sequencer.query_hot_albums());
  ASSERT_TRUE(wait_calls(view, view_call::list, 2, 1));
  EXPECT_TRUE(calls_of(view, view_call::error, 0).empty());
  // The refused page is asked for again.
  ASSERT_TRUE(blind.query_newest());
  ASSERT_TRUE(wait_until([&] { return api.received(web_api::recommend_path).size() == 2; }));
  EXPECT_EQ((std::vector<std::string>{"1", "1"}), pages_asked(web_api::recommend_path));
}

}  // namespace
