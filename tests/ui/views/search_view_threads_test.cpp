// The search view on the request thread, asking for further pages with the
// frame's keyword and counters, while the UI thread starts new searches by
// resetting them under the search lock (run under ThreadSanitizer in CI).
#include "client/controllers/search_controler.h"
#include "client/ui/views/content_views.h"
#include "tests/ui/views/frame_site.h"

#include <mutex>
#include <set>

namespace {

using fakesite::web_api;

class SearchViewThreads : public qel_test::frame_site {
 protected:
  qel::search_view v;  // called by the server's thread until TearDown stops it
};

TEST_F(SearchViewThreads, KeywordAndCountersResetWhileTheViewPages) {
  api.set_videos(numbered_videos("v", 120));  // six pages of 20
  v.set_frame(&frame);
  auto& controller = make<qel::search_controler>(server.get(), &v);
  frame.search = &controller;
  {
    std::lock_guard<std::recursive_mutex> hold(frame.search_lock);
    frame.search_keyword = L"video";
  }
  frame.more_items = 4;
  ASSERT_TRUE(controller.search_videos(L"video"));

  // The UI thread's search handler, again and again while pages arrive.
  int resets = 0;
  while (frame.calls_named("SetSearchCounts").size() < 5 && resets < 200000) {
    std::lock_guard<std::recursive_mutex> hold(frame.search_lock);
    frame.search_keyword = L"video";
    frame.video_search_page = 0;
    frame.album_search_page = 0;
    ++resets;
    std::this_thread::yield();
  }
  ASSERT_TRUE(wait_until([&] { return frame.calls_named("SetSearchCounts").size() == 5; }));
  EXPECT_EQ(5u, bodies(web_api::search_path).size());
  std::set<std::wstring> shown;  // pictures arriving add their items again
  for (const auto& call : frame.calls_named("AddVideoItem")) shown.insert(call.a);
  EXPECT_EQ(100u, shown.size());
  std::lock_guard<std::recursive_mutex> hold(frame.search_lock);
  EXPECT_GE(frame.video_search_page, 0);
  EXPECT_LE(frame.video_search_page, 4);
  EXPECT_EQ(1, frame.video_result_page.load());
}

}  // namespace
