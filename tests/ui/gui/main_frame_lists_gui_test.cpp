// The main frame's content lists on a real display, in each skin, against
// the local site: the start page fills with today's picks; the wheel over the
// picks scrolls them to their end while the site holds the next page back; a
// real click on the hot-album switch shows the albums and one on the picks'
// switch brings the picks back; the held page, asked once, comes. A real
// click on a main tab opens its page, text typed into the search box searches
// by a click on the search button and by Enter, and the movie's commands
// switch to the compact window and back, to full screen and back; a search
// the site refuses says it failed, and searched again it finds only an album,
// which settles, and the album opens with its way back. Each page's
// screenshot goes to the screenshot folder. (A bare X server keeps the frame
// at its size when it is asked to shrink to the compact window, so that one
// has no picture.)
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/ui/app_skin.h"
#include "client/ui/frame/main_frame.h"
#include "platform/movie/fake_movie_host.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/web/wx/wx_web_view.h"
#include "tests/fakesite/web_api.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/program_folder.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;
using platform::ui::wx_backend;

std::string file_bytes(const fs::path& file) {
  fs::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t items_in(control layout) {
  std::size_t n = 0;
  if (const control templ = layout.first_child())
    for (control item = templ.next_sibling(); item; item = item.next_sibling()) ++n;
  return n;
}

class MainFrameListsGui : public qel_test::wx_ui {
 protected:
  void SetUp() override {
    qel_test::wx_ui::SetUp();
    qel_test::enter_program_folder(api);
    // Thirty picks over two pages, three albums; every picture a real one.
    const std::string picture =
        file_bytes(fs::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "images" / "main_window_image1.png");
    std::vector<fakesite::video> videos;
    for (int i = 0; i < 30; ++i) {
      fakesite::video v;
      v.uuid = "pick" + std::to_string(i);
      v.title = "video " + v.uuid + " with a long title that does not fit";
      v.username = "alice";
      v.image = v.uuid + ".png";
      v.timespan = 61 * i;
      v.bitdefault = i % 3 == 0 ? "Hd" : i % 3 == 1 ? "Sd" : "shd";
      api.set_image(v.image, picture);
      videos.push_back(v);
    }
    api.set_videos(videos);
    std::vector<fakesite::album> albums;
    for (int i = 0; i < 3; ++i) {
      fakesite::album a;
      a.albumid = "album" + std::to_string(i);
      a.name = "album number " + std::to_string(i);
      a.username = "bob";
      a.image = a.albumid + ".png";
      a.playcount = 1000 + i;
      a.commentcount = i;
      a.videos = {videos[i]};
      api.set_image(a.image, picture);
      albums.push_back(a);
    }
    api.set_albums(albums);
  }

  void run_skin(const std::string& skin_name) {
    const platform::skin::skin_handle skin = use_skin(skin_name);
    ASSERT_NE(0u, skin);
    {
      qel::frame_parts parts = parts_with_saver();
      // The player window is a real web view, which full screen puts over
      // the whole frame.
      parts.make_web_view = [] { return std::make_unique<platform::web::wx_web_view>(); };
      platform::movie::fake_movie_host* movie = nullptr;
      parts.make_movie_host = [&movie](platform::web::web_view*) {
        auto host = std::make_unique<platform::movie::fake_movie_host>();
        movie = host.get();
        return host;
      };
      CMainFrame frame(parts);
      ASSERT_TRUE(frame.create());
      ASSERT_TRUE(frame.CreatePlayer());
      ASSERT_NE(nullptr, movie);
      wxWindow* native = wx_backend::native(frame.handle());
      auto named = [&](const wchar_t* name) { return platform::skin::GetPluginByName(frame.handle(), name); };
      auto shown = [&](const wchar_t* name) { return presenter->native(named(name)); };
      auto shot = [&](const std::string& page) {
        EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "lists_" + page + "_" + skin_name));
      };
      const control picks = frame.container(qel::view_frame::list::newest);
      const control albums = frame.container(qel::view_frame::list::hot_albums);
      const control results = frame.container(qel::view_frame::list::video_results);
      const control title = named(L"search_title");
      const auto picks_bar = [&] { return named(picks.props().scrollbar.c_str()); };
      wxWindow* box = wx_backend::native(frame.search_box()->handle());
      ASSERT_NE(nullptr, box);
      bool scrolled_to_end = false;
      const std::size_t second_pages_before = second_pages();

      qel_test::gui_script script;
      // Each picture after the redraws of what the step before changed.
      constexpr int settle_ms = 600;
      script
          .when([&] { return native->IsShownOnScreen() && items_in(picks) == 20; }, [] {})
          .then(settle_ms, [&] { shot("start"); })
          // The wheel over the picks, until the list is at its end; the
          // site holds the next page back.
          .then(100, [&] {
            api.stall(fakesite::web_api::recommend_path);
            qel_test::point_at(shown(L"jinrituijian_layout"));
          })
          .when(qel_test::wheeled_until([&] { return api.stalled(fakesite::web_api::recommend_path) == 1; }, 60),
                [&] { qel_test::click_on(shown(L"remenzhuanji")); })
          // While it is held: the hot albums and back to the picks by
          // real clicks, and the wheel again, up and down to the end, ask it
          // no second time. (The albums wait behind the held page: one
          // request at a time.)
          .when([&] { return qel_test::on_screen(shown(L"remenzhuanji_layout")); }, [] {})
          .then(settle_ms, [&] {
            shot("hot_albums_waiting");
            qel_test::click_on(shown(L"jinrituijian"));
          })
          .when([&] { return qel_test::on_screen(shown(L"jinrituijian_layout")); },
                [&] { qel_test::point_at(shown(L"jinrituijian_layout")); })
          .when(qel_test::wheeled_until([&] { return picks_bar().scroll_pos() == 0; }, -60), [] {})
          .when(qel_test::wheeled_until(
                    [&] { return picks_bar().scroll_range() > 0 && picks_bar().scroll_pos() == picks_bar().scroll_range(); },
                    60),
                [&] {
                  EXPECT_EQ(second_pages_before + 1, second_pages());
                  api.stall(fakesite::web_api::recommend_path, false);
                })
          .when([&] { return items_in(picks) == 30; }, [&] { scrolled_to_end = true; })
          .then(settle_ms, [&] {
            shot("picks_end");
            qel_test::click_on(shown(L"remenzhuanji"));
          })
          .when([&] { return items_in(albums) == 3; }, [] {})
          .then(settle_ms, [&] {
            shot("hot_albums");
            qel_test::click_on(shown(L"checkbox_shipingguanli"));
          })
          .when([&] { return named(L"tab_shipingguanli_tabpage_layout").props().visible; }, [] {})
          .then(settle_ms, [&] {
            shot("video_management");
            qel_test::click_on(shown(L"checkbox_jinchaituijian"));
          })
          .when([&] { return named(L"tab_jinchaituijian_tabpage_layout").props().visible; }, [] {})
          .when(qel_test::clicked_into(box),
                [&] {
                  // Typed into the search box, searched by the button.
                  wxUIActionSimulator user;
                  user.Char('a', wxMOD_CONTROL);
                  user.Text("pick1");
                })
          .when([&] { return frame.search_box()->text() == L"pick1"; },
                [&] { qel_test::click_on(shown(L"button_search")); })
          .when([&] { return items_in(results) == 11; }, [] {})  // pick1, pick10 .. pick19
          .then(settle_ms, [&] { shot("search"); })
          .when(qel_test::clicked_into(box),
                [&] {
                  // A new keyword by Enter.
                  wxUIActionSimulator user;
                  user.Char('a', wxMOD_CONTROL);
                  user.Text("pick12");
                  user.Char(WXK_RETURN);
                })
          .when([&] { return title.text().find(L"pick12") != std::wstring::npos && items_in(results) == 1; }, [] {})
          .then(settle_ms, [&] {
            shot("search_enter");
            // The player page, then the compact player window and back.
            qel_test::click_on(shown(L"bottom_button_playfile"));
          })
          .when([&] { return frame.player_page_shown(); }, [&] { movie->command("hideBorader"); })
          .then(500, [&] { movie->command("showBorader"); })
          .then(500, [&] { movie->command("FullSrceen"); })
          .when([&] { return frame.full_screen() && frame.window_rect().width() != 801; }, [] {})
          .then(settle_ms, [&] {
            shot("full_screen");
            movie->command("NormalScreen");
          })
          .when([&] { return !frame.full_screen() && frame.window_rect().width() == 801; }, [] {})
          .then(settle_ms, [&] {
            shot("back");
            app().quit(0);
          });
      script.start();
      app().run();

      EXPECT_TRUE(scrolled_to_end);
      EXPECT_EQ(second_pages_before + 1, second_pages());
      EXPECT_EQ(30u, items_in(picks));
      EXPECT_EQ(3u, items_in(albums));
      EXPECT_NE(std::wstring::npos, title.text().find(L"pick12"));
      EXPECT_EQ(1u, items_in(results));
      EXPECT_FALSE(frame.full_screen());
      EXPECT_EQ(801, frame.window_rect().width());
      frame.destroy();
    }
    drop_skin(skin);
  }

  // The program skin of that name as the application's, until the handle
  // is given to drop_skin.
  static platform::skin::skin_handle use_skin(const std::string& skin_name) {
    const platform::skin::skin_handle skin = platform::skin::LoadStyleW(
        (fs::path(QEL_PROGRAM_SKINS) / skin_name / "config.xml").wstring().c_str());
    qel::set_app_skin(skin);
    return skin;
  }
  static void drop_skin(platform::skin::skin_handle skin) {
    qel::set_app_skin(0);
    platform::skin::ReleaseStyle(skin);
  }
  // The frame's parts: the screen saver a double.
  qel::frame_parts parts_with_saver() {
    qel::frame_parts parts;
    parts.make_screen_saver = [this] {
      return std::make_unique<platform::desktop::screen_saver_double>(platform::desktop::saver_state::not_available,
                                                                      &saver_asked);
    };
    return parts;
  }

  // The requests of the picks' second page so far.
  std::size_t second_pages() const {
    std::size_t n = 0;
    for (const fakesite::request& r : api.received(fakesite::web_api::recommend_path))
      n += fakesite::form_value(r.body, "pagenum") == "2";
    return n;
  }

  // The search that finds one album, in that skin; album_tab: the album
  // tab's text once the reply came.
  void found_album(const std::string& skin_name, const std::wstring& album_tab);

  fakesite::web_api api;
  std::vector<std::string> saver_asked;
};

TEST_F(MainFrameListsGui, PagesFillSwitchScrollAndSearchInEachSkin) {
  run_skin("VelmoraSkin");
  qel::use_english_texts();
  run_skin("Skin_EN");
}

// A keyword that finds one album and no video, first refused by the site:
// the failure shows its text, the same keyword searched again by a real
// click settles on the reply's counts; the album, opened by a real click, shows its videos with
// the way back, and a real click on that shows the albums again. One skin a
// process: the wx presenter of one process builds later skins' windows from
// the first skin's resources.
void MainFrameListsGui::found_album(const std::string& skin_name, const std::wstring& album_tab) {
  const platform::skin::skin_handle skin = use_skin(skin_name);
  ASSERT_NE(0u, skin);
  {
    CMainFrame frame(parts_with_saver());
    ASSERT_TRUE(frame.create());
    wxWindow* native = wx_backend::native(frame.handle());
    auto named = [&](const wchar_t* name) { return platform::skin::GetPluginByName(frame.handle(), name); };
    auto shown = [&](const wchar_t* name) { return presenter->native(named(name)); };
    auto on_screen = [&](control c) { return c && presenter->native(c) && presenter->native(c)->IsShownOnScreen(); };
    auto shot = [&](const std::string& page) {
      EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "lists_" + page + "_" + skin_name));
    };
    const control albums = frame.container(qel::view_frame::list::album_results);
    const control videos = frame.container(qel::view_frame::list::search_album_videos);
    wxWindow* box = wx_backend::native(frame.search_box()->handle());
    ASSERT_NE(nullptr, box);
    bool failed = false, settled = false, opened = false, back = false;
    constexpr int settle_ms = 500;
    qel_test::gui_script script;
    script
        .when(qel_test::clicked_into(box),
              [&] {
                wxUIActionSimulator user;
                user.Char('a', wxMOD_CONTROL);
                user.Text("album number 1");
              })
        // The site refuses the first search: it says it failed; the same
        // keyword searched again asks again.
        .when([&] { return frame.search_box()->text() == L"album number 1"; },
              [&] {
                api.refuse(fakesite::web_api::search_path);
                qel_test::click_on(shown(L"button_search"));
              })
        .when([&] { return on_screen(named(L"search_fail_tip")) && !on_screen(named(L"search_tip")); },
              [&] { failed = true; })
        .then(settle_ms, [&] {
          shot("search_failed");
          api.refuse(fakesite::web_api::search_path, 0);
          qel_test::click_on(shown(L"button_search"));
        })
        .when([&] {
                return named(L"zhuanji").text() == album_tab && !on_screen(named(L"search_tip")) &&
                       !on_screen(named(L"search_fail_tip"));
              },
              [&] { settled = true; })
        .then(settle_ms, [&] {
          shot("search_settled");
          qel_test::click_on(shown(L"zhuanji"));
        })
        .when([&] { return items_in(albums) == 1 && on_screen(albums.first_child().next_sibling()); }, [] {})
        .then(settle_ms, [&] { qel_test::click_on(presenter->native(named(L"remenzhuanji_buton_file_album1"))); })
        .when([&] {
                return items_in(videos) == 1 && on_screen(videos.first_child().next_sibling()) &&
                       on_screen(named(L"search_button_fanhui"));
              },
              [&] { opened = true; })
        .then(settle_ms, [&] {
          shot("found_album");
          qel_test::click_on(shown(L"search_button_fanhui"));
        })
        .when([&] { return on_screen(albums.first_child().next_sibling()) && !on_screen(videos); },
              [&] { back = true; })
        .then(settle_ms, [&] {
          shot("found_album_back");
          app().quit(0);
        });
    script.start();
    app().run();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(settled);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(back);
    frame.destroy();
  }
  drop_skin(skin);
}

// 重新加载 while the hot albums' retry is held: the hot albums refused, then
// the site stalls; real clicks on 今日推荐 and 热门专辑 ask the failed page
// again, which the site holds, and the reload panel stays. A real click on
// 重新加载 takes the panel away and shows the loading hint at once; its
// page 1 goes out behind the held one, and once the site answers the albums
// show.
TEST_F(MainFrameListsGui, ReloadActsWhileTheRetryIsHeld) {
  const char* path = fakesite::web_api::hot_albums_path;
  api.refuse(path);
  const platform::skin::skin_handle skin = use_skin("VelmoraSkin");
  ASSERT_NE(0u, skin);
  {
    CMainFrame frame(parts_with_saver());
    ASSERT_TRUE(frame.create());
    wxWindow* native = wx_backend::native(frame.handle());
    auto named = [&](const wchar_t* name) { return platform::skin::GetPluginByName(frame.handle(), name); };
    auto shown = [&](const wchar_t* name) { return presenter->native(named(name)); };
    auto on_screen = [&](const wchar_t* name) { return qel_test::on_screen(shown(name)); };
    auto shot = [&](const std::string& page) {
      EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "lists_" + page + "_VelmoraSkin"));
    };
    const control albums = frame.container(qel::view_frame::list::hot_albums);
    const qel::view_frame::list which = qel::view_frame::list::hot_albums;
    std::size_t before = 0;
    bool held = false, reloaded = false, filled = false;
    constexpr int settle_ms = 500;
    qel_test::gui_script script;
    script
        .when([&] { return native->IsShownOnScreen() && items_in(frame.container(qel::view_frame::list::newest)) == 20; },
              [&] { qel_test::click_on(shown(L"remenzhuanji")); })
        .when([&] { return on_screen(L"album_reload_lay") && !frame.under_way(which); },
              [&] {
                api.refuse(path, 0);
                api.stall(path);
                qel_test::click_on(shown(L"jinrituijian"));
              })
        .when([&] { return on_screen(L"jinrituijian_layout"); }, [&] { qel_test::click_on(shown(L"remenzhuanji")); })
        .when([&] { return api.stalled(path) == 1 && on_screen(L"album_reload_lay"); },
              [&] {
                held = true;
                before = api.received(path).size();
              })
        .then(settle_ms, [&] {
          shot("reload_retry_held");
          qel_test::click_on(shown(L"no_net_album_btn"));
        })
        .when([&] { return !on_screen(L"album_reload_lay") && on_screen(L"hot_album_tip"); },
              [&] {
                reloaded = true;
                // Page 1 of the new start waits behind the held retry.
                EXPECT_EQ(before, api.received(path).size());
              })
        .then(settle_ms, [&] {
          shot("reload_asked");
          api.stall(path, false);
        })
        .when([&] {
                return items_in(albums) == 3 && on_screen(L"remenzhuanji_layout") && !on_screen(L"hot_album_tip") &&
                       !frame.under_way(which);
              },
              [&] { filled = true; })
        .then(settle_ms, [&] {
          shot("reload_filled");
          app().quit(0);
        });
    script.start();
    app().run();
    EXPECT_TRUE(held);
    EXPECT_TRUE(reloaded);
    EXPECT_TRUE(filled);
    // The held retry and the new start's page 1, each page 1.
    const std::vector<fakesite::request> sent = api.received(path);
    ASSERT_EQ(before + 1, sent.size());
    EXPECT_EQ("1", fakesite::form_value(sent[before - 1].body, "pagenum"));
    EXPECT_EQ("1", fakesite::form_value(sent[before].body, "pagenum"));
    EXPECT_FALSE(on_screen(L"album_reload_lay"));
    frame.destroy();
  }
  drop_skin(skin);
}

TEST_F(MainFrameListsGui, AFoundAlbumOpensWithItsWayBack) { found_album("VelmoraSkin", L"专辑(1)"); }

TEST_F(MainFrameListsGui, AFoundAlbumOpensWithItsWayBackInEnglish) {
  qel::use_english_texts();
  found_album("Skin_EN", L"Album (1)");
}

}  // namespace
