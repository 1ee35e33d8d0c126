// The search view on the request thread, adding pages under the frame's
// search lock, while the UI thread asks the further pages with the frame's
// keyword and starts new searches by setting it under that lock (run under
// ThreadSanitizer in CI).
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

TEST_F(SearchViewThreads, TheKeywordIsSetWhileTheViewPages) {
  using list = qel::view_frame::list;
  api.set_videos(numbered_videos("v", 120));  // six pages of 20
  v.set_frame(&frame);
  auto& controller = make<qel::search_controler>(server.get(), &v);
  frame.search = &controller;
  {
    std::lock_guard<std::recursive_mutex> hold(frame.search_lock);
    frame.search_keyword = L"video";
  }
  frame.more_items = 4;
  ASSERT_TRUE(frame.ask_next_page(list::video_results));

  // The UI thread's search handler, again and again while pages arrive and
  // the UI thread asks the next ones.
  int resets = 0;
  while (frame.calls_named("SetSearchCounts").size() < 5 && resets < 200000) {
    {
      std::lock_guard<std::recursive_mutex> hold(frame.search_lock);
      frame.search_keyword = L"video";
      ++resets;
    }
    backend->pump();
    std::this_thread::yield();
  }
  ASSERT_TRUE(wait_until([&] {
    backend->pump();
    return frame.calls_named("SetSearchCounts").size() == 5 && !frame.under_way(list::video_results);
  }));
  EXPECT_EQ(5u, bodies(web_api::search_path).size());
  std::set<std::wstring> shown;  // pictures arriving add their items again
  for (const auto& call : frame.calls_named("AddVideoItem")) shown.insert(call.a);
  EXPECT_EQ(100u, shown.size());
}

}  // namespace
