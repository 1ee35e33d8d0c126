// The player inside the main frame on a real display: a video of the local
// site plays in the player page's web view; the page's mute button, clicked
// twice with real input, mutes and then brings the sound back at the volume
// it had; the back button under the player, clicked, leaves the player page.
// The web view comes from the back end's module, as the program loads it.
#include "client/transfer/player_controler.h"
#include "client/ui/app_skin.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/volume_bar.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/web/web_view_loader.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/player_window.h"
#include "tests/ui/gui/program_folder.h"

#include <boost/filesystem/operations.hpp>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using platform::ui::wx_backend;

class PlayerFrameGui : public qel_test::wx_ui {
 protected:
  void SetUp() override {
    qel_test::wx_ui::SetUp();
    // The program folder: the URL table, and the page in "player".
    qel_test::enter_program_folder(api);
    fs::create_directories("player");
    fs::copy_file(QEL_PLAYER_PAGE, "player/player.html");
    const fs::path parts = qel_test::fresh_dir("downloads");
    fs::copy_file(fs::path(QEL_TEST_CLIPS) / "vp8_vorbis.webm", parts / "part.webm");
    fakesite::video video;
    video.uuid = "v1";
    video.title = "clip";
    video.sd = {{(parts / "part.webm").string(), "3"}};
    api.set_videos({video});
    skin = platform::skin::LoadStyleW((fs::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml").wstring().c_str());
    ASSERT_NE(0u, skin);
    qel::set_app_skin(skin);
  }
  void TearDown() override {
    qel::set_app_skin(0);
    if (skin) platform::skin::ReleaseStyle(skin);
    qel_test::wx_ui::TearDown();
  }

  fakesite::web_api api;
  platform::skin::skin_handle skin = 0;
};

TEST_F(PlayerFrameGui, ThePagesMuteButtonWorksBothWaysAndTheBackButtonLeavesThePage) {
  qel::frame_parts parts;
  platform::web::web_view_loader web_views(QEL_WEB_VIEW_MODULE);
  platform::web::web_view* page = nullptr;
  parts.make_web_view = [&] {
    // The player's view, made by the first play (the comment page's would
    // come when its page first opens).
    auto view = web_views.make();
    page = view.get();
    return view;
  };
  std::vector<std::string> saver_asked;
  parts.make_screen_saver = [&saver_asked] {
    return std::make_unique<platform::desktop::screen_saver_double>(platform::desktop::saver_state::not_available,
                                                                    &saver_asked);
  };
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  // The player's web view and movie host wait for the first play.
  EXPECT_EQ(nullptr, frame.movie_host());
  wxWindow* native = wx_backend::native(frame.handle());
  qel::volume_bar& bar = *frame.volume();
  qel::player_controler& controller = *frame.player_controller();
  const auto page_number = [&](const std::string& script) {
    return std::stod(page->run_script(script).value_or("-1"));
  };
  // A step may come while the host's own script runs (its loop turns
  // meanwhile), and the view runs one script at a time: each waits for it.
  const auto page_free = [&] { return page->run_script("1").has_value(); };
  double muted_volume = -1, back_volume = -1;
  std::string back_flag;
  const std::string url = api.url(fakesite::web_api::play_info_path);
  frame.playItem(L"v1", std::wstring(url.begin(), url.end()));
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, frame.movie_host());

  qel_test::gui_script script;
  script.when([&] { return native->IsShownOnScreen() && controller.is_playing() && page_free(); },
              [&] { controller.set_volume(0.6f); })  // as the skin's slider gives it
      .when([&] { return std::abs(page_number("video.volume") - 0.6) < 1e-6; },
            [&] { qel_test::click_page_control(*page, "mute"); })
      .when([&] { return bar.muted() && page_free(); },
            [&] {
              muted_volume = page_number("video.muted ? 0 : video.volume");
              qel_test::click_page_control(*page, "mute");
            })
      .when([&] { return !bar.muted() && page_free(); },
            [&] {
              back_volume = page_number("video.volume");
              back_flag = page->run_script("String(video.muted)").value_or("");
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "player_frame_unmuted"));
              qel_test::click_on(presenter->native(platform::skin::GetPluginByName(frame.handle(), L"button_bofangqi_fanhui")));
            })
      .when([&] { return !frame.player_page_shown(); },
            [&] {
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "player_frame_back"));
              app().quit(0);
            });
  script.start();
  app().run();

  EXPECT_EQ(0.0, muted_volume);
  EXPECT_NEAR(0.6, back_volume, 1e-6);
  EXPECT_EQ("false", back_flag);
  EXPECT_FALSE(bar.muted());
  EXPECT_EQ(60, bar.saved_volume());
  EXPECT_FALSE(controller.is_muted());
  EXPECT_FALSE(frame.player_page_shown());
  frame.destroy();
}

}  // namespace
