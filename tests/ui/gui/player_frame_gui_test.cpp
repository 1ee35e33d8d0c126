// The player inside the main frame on a real display: a video of the local
// site plays in the player page's web view; the page's mute button, clicked
// twice with real input, mutes and then brings the sound back at the volume
// it had; the back button under the player, clicked, leaves the player page.
// A pick without any stream, played by a real click, is told with
// "播放列表不存在" and leaves a clean, empty player page; a pick's hover look
// goes once the pointer has left it. The web view comes from the back end's
// module, as the program loads it.
#include "client/transfer/player_controler.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/volume_bar.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/web/web_view_loader.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/client_checks.h"
#include "tests/ui/gui/frame_setup.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/player_window.h"
#include "tests/ui/gui/program_folder.h"
#include "tests/ui/gui/skinned_ui.h"

#include <boost/filesystem/operations.hpp>
#include <wx/colour.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;
using platform::ui::wx_backend;

class PlayerFrameGui : public qel_test::skinned_ui {
 protected:
  void SetUp() override {
    qel_test::skinned_ui::SetUp();
    // The program folder: the URL table, and the page in "player".
    qel_test::enter_program_folder(api);
    const fakesite::video video = qel_test::clip_to_play(QEL_PLAYER_PAGE, fs::path(QEL_TEST_CLIPS) / "vp8_vorbis.webm");
    fakesite::video empty;
    empty.uuid = "v0";
    empty.title = "nothing to play";
    empty.username = "alice";
    api.set_videos({video, empty});
    ASSERT_TRUE(use_skin(fs::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml"));
  }
  void TearDown() override {
    drop_skin();
    web_views.reset();
    qel_test::skinned_ui::TearDown();
  }

  // The frame's parts: web views from the back end's module, the display's
  // screen saver left alone.
  qel::frame_parts frame_parts() {
    qel::frame_parts parts;
    if (!web_views) web_views = std::make_unique<platform::web::web_view_loader>(QEL_WEB_VIEW_MODULE);
    parts.make_web_view = [this] { return web_views->make(); };
    parts.make_screen_saver = qel_test::saver_double(platform::desktop::saver_state::not_available, &saver_asked);
    return parts;
  }

  fakesite::web_api api;
  std::unique_ptr<platform::web::web_view_loader> web_views;
  std::vector<std::string> saver_asked;
};

TEST_F(PlayerFrameGui, ThePagesMuteButtonWorksBothWaysAndTheBackButtonLeavesThePage) {
  qel::frame_parts parts = frame_parts();
  platform::web::web_view* page = nullptr;
  parts.make_web_view = [&] {
    // The player's view, made by the first play (the comment page's would
    // come when its page first opens).
    auto view = web_views->make();
    page = view.get();
    return view;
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

TEST_F(PlayerFrameGui, AVideoWithoutStreamsIsToldAndLeavesACleanPage) {
  qel::frame_parts parts = frame_parts();
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  wxWindow* native = wx_backend::native(frame.handle());
  const platform::skin::control picks = frame.container(qel::view_frame::list::newest);
  // The pick of the video without streams (the second of the list).
  const auto play_button = [&]() -> wxWindow* {
    for (platform::skin::control item = picks.first_child().next_sibling(); item; item = item.next_sibling()) {
      const platform::skin::control key = qel::list_items::find_prefixed(item, L"jinrituijian_buton_file_");
      if (key && key.name() == L"jinrituijian_buton_file_v0")
        return presenter->native(qel::list_items::find_prefixed(item, L"jinrituijian_buton_play_"));
    }
    return nullptr;
  };
  const auto prompt_button = [&]() -> wxWindow* {
    const auto windows = platform::skin::FindSkinWindows(L"promptdialog_window3");
    if (windows.empty()) return nullptr;
    wxWindow* ok = presenter->native(platform::skin::GetPluginByName(windows[0], L"promptdialog_button_queding"));
    return ok && ok->IsShownOnScreen() ? ok : nullptr;
  };
  qel_test::gui_script script;
  script.when([&] { return native->IsShownOnScreen() && play_button() && qel_test::on_screen(play_button()); }, [] {})
      .then(300, [&] { qel_test::click_on(play_button()); })
      .when([&] { return prompt_button() != nullptr; }, [] {})
      .then(300, [&] {
        EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "player_frame_no_streams_told"));
        qel_test::click_on(prompt_button());
      })
      .when([&] { return prompt_button() == nullptr; }, [] {})
      .then(800, [&] {
        EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "player_frame_no_streams"));
        app().quit(0);
      });
  script.start();
  app().run();

  EXPECT_NE(std::string::npos, qel_test::client_log().find("播放列表不存在"));
  EXPECT_TRUE(frame.player_page_shown());
  // The player window stays hidden: its blank white page left the page's
  // black beneath it as a stripe.
  EXPECT_FALSE(frame.controls().player_obj.props().visible);
  frame.destroy();
}

// The hover look of a pick: the pointer moved over the pick's download
// button gives the item its hover looks; a click there opens the sign-in
// dialog (nobody is signed in), Escape closes it, and once the pointer has
// left the item its looks are gone from the model and from the screen,
// though the download button itself never tells its leaving.
TEST_F(PlayerFrameGui, TheLooksGoOnceThePointerHasLeftTheItemAfterAClickOnItsDownloadButton) {
  qel::frame_parts parts = frame_parts();
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  wxWindow* native = wx_backend::native(frame.handle());
  const control picks = frame.container(qel::view_frame::list::newest);
  const auto first_item = [&] {
    const control templ = picks.first_child();
    return templ ? templ.next_sibling() : control();
  };
  const auto download_button = [&] {
    return presenter->native(qel::list_items::find_prefixed(first_item(), L"jinrituijian_buton_loaddown_"));
  };
  std::wstring look_over, look_after;
  wxWindow* login = nullptr;

  qel_test::gui_script script;
  script
      .when([&] { return native->IsShownOnScreen() && first_item() && download_button() && qel_test::on_screen(download_button()); },
            [] {})
      .then(300, [&] { qel_test::point_at(download_button()); })
      .when([&] { return first_item().props().style == L"jinrituijian_over_all"; },
            [&] {
              look_over = first_item().props().style;
              qel_test::click_on(download_button());
            })
      .when([&] {
              login = wx_backend::native(frame.login_dialog().handle());
              return login && qel_test::on_screen(login);
            },
            [&] { wxUIActionSimulator().Char(WXK_ESCAPE); })
      .when([&] { return !frame.login_dialog().handle(); },
            [&] {
              // Away from the item, over the frame's caption.
              const wxRect r = native->GetScreenRect();
              wxUIActionSimulator().MouseMove(r.GetLeft() + 20, r.GetTop() + 10);
            })
      .when([&] { return first_item().props().style != L"jinrituijian_over_all"; },
            [&] { look_after = first_item().props().style; })
      // On the screen too, once redrawn: the item's background is again its
      // neighbour's.
      .when([&] {
              wxWindow* item = presenter->native(first_item());
              wxWindow* neighbour = presenter->native(first_item().next_sibling());
              return item && neighbour &&
                     qel_test::screen_colour(neighbour, wxPoint(2, 2)) == qel_test::screen_colour(item, wxPoint(2, 2));
            },
            [] {})
      .then(300, [&] {
        EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "item_hover_left"));
        app().quit(0);
      });
  script.start();
  app().run();

  EXPECT_EQ(L"jinrituijian_over_all", look_over);
  EXPECT_NE(L"jinrituijian_over_all", look_after);
  const control item = first_item();
  for (const wchar_t* prefix : {L"jinrituijian_buton_loaddown_", L"jinrituijian_buton_back_"}) {
    const std::wstring style = qel::list_items::find_prefixed(item, prefix).props().style;
    EXPECT_EQ(std::wstring::npos, style.find(L"_over")) << qel::list_items::find_prefixed(item, prefix).name();
  }
  frame.destroy();
}

}  // namespace
