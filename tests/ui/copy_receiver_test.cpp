// A second copy's request over the real socket reaches the UI thread: the
// minimised main window comes back shown and normal, and the link arrives
// as wide text; after the receiver is gone, requests are dropped.
#include "client/ui/copy_receiver.h"
#include "platform/instance/instance.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::instance::forward_result;
using platform::instance::single_instance;

TEST(CopyReceiver, ASecondCopyBringsTheWindowBackAndHandsItsLinkToTheUiThread) {
  auto* headless = new platform::ui::headless_backend;
  platform::ui::application app{std::unique_ptr<platform::ui::backend>(headless)};
  platform::ui::window main_window;
  ASSERT_TRUE(main_window.create_frame(L"main"));
  main_window.show(true);
  main_window.minimise();

  std::vector<std::wstring> links;
  qel::copy_receiver receiver(main_window, [&](const std::wstring& link) { links.push_back(link); });
  ASSERT_TRUE(receiver.create());
  const auto folder = qel_test::fresh_dir("instance");
  single_instance first(folder, "orvane");
  ASSERT_TRUE(first.listen(receiver.handlers()));

  single_instance second(folder, "orvane");
  ASSERT_FALSE(second.first());
  ASSERT_EQ(forward_result::delivered, second.forward("zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|视频"));
  headless->pump();
  EXPECT_TRUE(main_window.visible());
  EXPECT_EQ(platform::ui::window_state::normal, main_window.state());
  EXPECT_EQ(std::vector<std::wstring>{L"zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|视频"}, links);
  EXPECT_FALSE(receiver.visible());

  receiver.destroy();
  EXPECT_EQ(forward_result::delivered, second.forward("zavik://later"));
  headless->pump();
  EXPECT_EQ(1u, links.size());
}

}  // namespace
