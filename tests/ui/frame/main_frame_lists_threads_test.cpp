// The main frame's list building from two request threads while the UI
// thread empties the list: every item keeps its own picture under a name of
// its own.
#include "client/core/files.h"
#include "client/ui/app_skin.h"
#include "client/ui/frame/main_frame.h"
#include "platform/folders/folders.h"
#include "platform/movie/fake_movie_host.h"
#include "platform/skin/presenter.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "tests/controllers/content_site.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;

// The test body loads the skin and builds the frame, so a test that stops early reaches TearDown
// with either still unset; hence the two checks there.
class MainFrameListThreads : public qel_test::content_site {
 protected:
  void TearDown() override {
    // Its threads end before the frame goes, as the program's do.
    if (frame) frame->StopWorkers();
    // The frame was created under the skin and so goes before the skin is withdrawn and released.
    frame.reset();
    qel::set_app_skin(0);
    if (skin) platform::skin::ReleaseStyle(skin);
    content_site::TearDown();
  }

  // app deletes the backend through its unique_ptr. The raw pointer stays for pumping and must be
  // declared before app, whose initialiser reads it.
  platform::ui::headless_backend* backend = new platform::ui::headless_backend;
  platform::ui::application app{std::unique_ptr<platform::ui::backend>(backend)};
  platform::skin::skin_handle skin = 0;
  std::vector<std::string> saver_asked;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameListThreads, TwoThreadsAddItemsWhileTheListIsEmptied) {
  api.set_videos({});
  fs::remove(platform::to_path(qel::app_data_folder()) / "config.xml");
  skin = platform::skin::LoadStyleW(
      platform::from_path(fs::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml").c_str());
  ASSERT_NE(0u, skin);
  qel::set_app_skin(skin);
  qel::frame_parts parts;
  parts.make_movie_host = [](platform::web::web_view*) { return std::make_unique<platform::movie::fake_movie_host>(); };
  parts.make_screen_saver = [this] {
    return std::make_unique<platform::desktop::screen_saver_double>(platform::desktop::saver_state::not_available,
                                                                    &saver_asked);
  };
  parts.end_process = [](int) {};
  frame = std::make_unique<CMainFrame>(parts);
  ASSERT_TRUE(frame->create());
  const control layout = frame->container(qel::view_frame::list::newest);

  // Each video its own picture file.
  constexpr int per_thread = 60;
  const fs::path folder = qel_test::fresh_dir("pictures");
  // Maps the name a list item's picture control should carry to the file it should show. It is
  // filled before the threads start and read after they are joined, so it needs no lock.
  std::map<std::wstring, std::wstring> picture_of;
  std::vector<qel::view::video> records[2];
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < per_thread; ++i) {
      qel::view::video v;
      v.id = L"t" + std::to_wstring(t) + L"_" + std::to_wstring(i);
      const fs::path file = folder / (qel::wide_to_utf8(v.id) + ".jpg");
      qel_test::write_file(file, fakesite::image_bytes(file.filename().string()));
      v.image = platform::from_path(file);
      picture_of[L"jinrituijian_buton_file_" + v.id] = v.image;
      records[t].push_back(v);
    }
  }

  // Counts the threads still adding. The loop below runs until it reaches 0, so this thread keeps
  // pumping for as long as either of them works.
  std::atomic<int> running{2};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    // t is captured by value because the loop changes it, and may end, before the thread reads it.
    threads.emplace_back([&, t] {
      for (const qel::view::video& v : records[t]) frame->AddVideoItem(v, layout);
      --running;
    });
  }
  while (running > 0) {
    frame->EmptyList(layout);
    backend->pump();
  }
  // A thread lowers the count just before it returns, so a count of 0 does not yet mean that it
  // has ended.
  for (std::thread& t : threads) t.join();
  // The last round stays listed: add everything once more.
  for (const auto& list : records)
    for (const qel::view::video& v : list) frame->AddVideoItem(v, layout);

  std::set<std::wstring> names;
  std::size_t items = 0;
  // The layout's first child is the template, not an item, so the walk starts at its next sibling.
  const control templ = layout.first_child();
  ASSERT_TRUE(templ);
  for (control item = templ.next_sibling(); item; item = item.next_sibling()) {
    ++items;
    const control key = item.first_child();
    const std::wstring image = key.props().image;
    ASSERT_FALSE(image.empty()) << qel::wide_to_utf8(key.name());
    EXPECT_TRUE(names.insert(image).second) << "two items share " << qel::wide_to_utf8(image);
    // A control name that was not expected yields an empty path from the map and shows up here as
    // a mismatch.
    EXPECT_EQ(picture_of[key.name()], platform::skin::image_file(skin, image)) << qel::wide_to_utf8(key.name());
  }
  // Two lists of 60 records make 120 items.
  EXPECT_EQ(2u * per_thread, items);
}

}  // namespace
