// A later copy's request over the real socket reaches the UI thread: the
// minimised main window comes back shown and normal, the link arrives as
// wide text, and the later copy hears at once that it was taken, also while
// the UI thread is busy (the link is added once it is free). While the client
// does not take requests (it is leaving), nothing is shown or handed over and
// the later copy hears the refusal; so it does once the receiver stopped
// taking requests or is gone.
#include "client/ui/copy_receiver.h"
#include "platform/instance/instance.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::instance::forward_result;
using platform::instance::single_instance;

const std::string link = "zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|视频";

class CopyReceiver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main_window.create_frame(L"main"));
    main_window.show(true);
    main_window.minimise();
    ASSERT_TRUE(receiver.create());
    ASSERT_TRUE(first.listen(receiver.handler()));
  }
  // A second copy's forward on its own thread, while this one, the UI
  // thread, runs its loop.
  forward_result forward_while_pumping(const std::string& text) {
    single_instance second(folder, "orvane");
    EXPECT_FALSE(second.first());
    std::future<forward_result> result = std::async(std::launch::async, [&] { return second.forward(text); });
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) headless->pump();
    headless->pump();
    return result.get();
  }

  platform::ui::headless_backend* headless = new platform::ui::headless_backend;
  platform::ui::application app{std::unique_ptr<platform::ui::backend>(headless)};
  platform::ui::window main_window;
  std::atomic<bool> accepting{true};
  std::vector<std::wstring> links;
  qel::copy_receiver receiver{main_window, [this] { return accepting.load(); },
                              [this](const std::wstring& l) { links.push_back(l); }};
  boost::filesystem::path folder = qel_test::fresh_dir("instance");
  single_instance first{folder, "orvane"};
};

TEST_F(CopyReceiver, ASecondCopyBringsTheWindowBackAndHandsItsLinkToTheUiThread) {
  EXPECT_EQ(forward_result::delivered, forward_while_pumping(link));
  EXPECT_TRUE(main_window.visible());
  EXPECT_EQ(platform::ui::window_state::normal, main_window.state());
  EXPECT_EQ(std::vector<std::wstring>{L"zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|视频"}, links);
  EXPECT_FALSE(receiver.visible());
}

TEST_F(CopyReceiver, WhileTheClientTakesNoRequestsNothingIsShownOrHandedOver) {
  accepting = false;
  main_window.show(false);
  for (const std::string& text : {link, std::string()}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(forward_result::refused, forward_while_pumping(text));
    EXPECT_FALSE(main_window.visible());
    EXPECT_TRUE(links.empty());
  }
}

// A receiver whose window is gone, or that stopped taking requests because
// the loop no longer runs, refuses at once: nothing waits for the UI thread.
TEST_F(CopyReceiver, AGoneOrStoppedReceiverRefusesAtOnce) {
  single_instance second(folder, "orvane");
  receiver.destroy();
  EXPECT_EQ(forward_result::refused, second.forward(link));
  receiver.stop_taking();
  EXPECT_EQ(forward_result::refused, second.forward(link));
  EXPECT_EQ(0u, headless->queued());
  EXPECT_TRUE(links.empty());
  EXPECT_EQ(platform::ui::window_state::minimised, main_window.state());
}

// A busy UI thread (nothing pumps): each later copy hears at once that its
// link was taken; the links are added in their order once the UI thread is
// free, each once.
TEST_F(CopyReceiver, RequestsWhileTheUiThreadIsBusyAreTakenAndAddedOnceItIsFree) {
  const std::vector<std::string> sent = {link, "zavik://1a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|", ""};
  for (const std::string& text : sent) {
    single_instance later(folder, "orvane");
    EXPECT_EQ(forward_result::delivered, later.forward(text)) << text;
  }
  EXPECT_TRUE(links.empty());
  headless->pump();
  EXPECT_EQ((std::vector<std::wstring>{L"zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|视频",
                                       L"zavik://1a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|"}),
            links);
  EXPECT_EQ(platform::ui::window_state::normal, main_window.state());
  headless->pump();
  EXPECT_EQ(2u, links.size());
}

// A link taken while the UI thread was busy, when the client began to leave
// before it got to it, is dropped: nothing is shown or added.
TEST_F(CopyReceiver, ALinkTakenBeforeTheClientBeganToLeaveIsDropped) {
  single_instance later(folder, "orvane");
  EXPECT_EQ(forward_result::delivered, later.forward(link));
  accepting = false;
  headless->pump();
  EXPECT_TRUE(links.empty());
  EXPECT_EQ(platform::ui::window_state::minimised, main_window.state());
}

}  // namespace
