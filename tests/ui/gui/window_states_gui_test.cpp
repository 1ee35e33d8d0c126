// The main frame's full screen and maximised window under a window manager
// (openbox, on the test's own display), with a video of the local site
// playing in the player page and real clicks on the page's buttons:
// - "full" makes the frame cover the screen with the whole video and the
//   page's play bar in sight; "full" again, or Escape, brings the frame back
//   to its size and place with every control where it was, and after Escape
//   the page's next "full" is a full screen again; the same from the compact
//   window;
// - "sys_max" maximises: the skin fills the screen (the caption and the
//   status line across it, the right-hand panel and the lists' scroll bars at
//   its right edge, the play bar at the bottom), on the start page, my videos
//   and the player; "sys_max" again gives every control its place back.
// Screenshots of each state.
#include "client/core/ui_text.h"
#include "client/transfer/player_controler.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/frame/main_frame.h"
#include "platform/desktop/desktop_double.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/screen_grab.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/web/web_view_loader.h"
#include "tests/fakesite/web_api.h"
#include "tests/ui/gui/frame_setup.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/own_display_frame.h"
#include "tests/ui/gui/player_window.h"
#include "tests/ui/gui/program_folder.h"
#include "tests/ui/gui/window_manager.h"
#include "tests/ui/gui/x_server.h"

#include <boost/filesystem/operations.hpp>
#include <wx/dialog.h>
#include <wx/time.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;
using platform::ui::rect;
using platform::ui::window_state;
using platform::ui::wx_backend;

// Every shown control's place in the window, by name.
using layout = std::map<std::wstring, rect>;
void collect(control c, layout& out) {
  for (; c; c = c.next_sibling()) {
    if (c.props().visible) {
      out[c.name()] = c.get_rect();
      collect(c.first_child(), out);
    }
  }
}
layout layout_of(const CMainFrame& frame) {
  layout out;
  collect(platform::skin::GetPluginByName(frame.handle(), L"MainFrame_Window"), out);
  return out;
}

// The names whose places differ, for a failure's message.
std::string differences(const layout& a, const layout& b) {
  std::string out;
  for (const auto& entry : a) {
    auto it = b.find(entry.first);
    if (it == b.end() || !(it->second == entry.second)) out += std::string(entry.first.begin(), entry.first.end()) + " ";
  }
  for (const auto& entry : b) {
    if (!a.count(entry.first)) out += "+" + std::string(entry.first.begin(), entry.first.end()) + " ";
  }
  return out;
}

class WindowStatesGui : public qel_test::own_display_frame {
 protected:
  void SetUp() override {
    qel_test::own_display_frame::SetUp();
    if (!set_up()) return;
    ASSERT_TRUE(manager.start()) << "openbox is missing: scripts/install-deps.sh installs it";
    api.set_videos({qel_test::clip_to_play(QEL_PLAYER_PAGE, fs::path(QEL_TEST_CLIPS) / "vp8_vorbis.webm")});
    parts.make_web_view = [this] {
      auto view = web_views.make();
      page = view.get();
      return view;
    };
  }

  // Plays the local site's clip in the player page.
  void play(CMainFrame& frame) {
    const std::string url = api.url(fakesite::web_api::play_info_path);
    frame.playItem(L"v1", std::wstring(url.begin(), url.end()));
  }
  // The page's script can run (the host's own may be running meanwhile).
  bool page_free() const { return page && page->run_script("1").has_value(); }
  // The page's view covers the rectangle of the screen and the page knows it.
  bool page_covers(const rect& r) const {
    const wxRect at = wx_backend::native(page->handle())->GetScreenRect();
    return at == wxRect(r.left, r.top, r.width(), r.height()) && page_free() &&
           page->run_script("innerWidth + 'x' + innerHeight").value_or("") ==
               std::to_string(r.width()) + "x" + std::to_string(r.height());
  }
  // The page's play bar lies along the bottom of the page's view.
  bool bar_at_bottom() const {
    return page->run_script("(function(){var b=document.getElementById('bar').getBoundingClientRect();"
                            "return b.bottom===innerHeight&&b.width===innerWidth;})()")
               .value_or("") == "true";
  }
  static void press_escape() { wxUIActionSimulator().Char(WXK_ESCAPE); }
  // The skin window and its page area on the screen where the model has them
  // (their natives follow on the next turn, GTK's layout on the one after).
  bool skin_shown(const CMainFrame& frame) const {
    for (const wchar_t* name : {L"MainFrame_Window", L"main_tabpage_layout"}) {
      const control c = named(frame, name);
      const rect at = c.props().bounds;
      wxWindow* native = presenter->native(c);
      if (!native || native->GetRect() != wxRect(at.left, at.top, at.width(), at.height()) ||
          !qel_test::allocated(native)) {
        return false;
      }
    }
    return true;
  }
  control named(const CMainFrame& frame, const wchar_t* name) const {
    return platform::skin::GetPluginByName(frame.handle(), name);
  }

  // Full screen by "full" and back by `leave` (a click on "full" again, or
  // Escape), from the window as it is: the frame is back at its place with
  // every control where it was; a screenshot in full screen.
  void full_screen_and_back(qel_test::gui_script& script, CMainFrame& frame, const std::function<void()>& leave,
                            const std::string& shot) {
    auto before = std::make_shared<std::pair<rect, layout>>();
    const rect screen = rect{0, 0, wxGetDisplaySize().GetWidth(), wxGetDisplaySize().GetHeight()};
    script.when([this] { return page_free(); },
                [this, &frame, before] {
                  *before = {frame.window_rect(), layout_of(frame)};
                  qel_test::click_page_control(*page, "fullscreen");
                })
        .when([this, &frame, screen] {
                return frame.full_screen() && frame.window_rect() == screen && page_covers(screen) && skin_shown(frame);
              },
              [this, &frame, leave, shot, screen] {
                EXPECT_TRUE(bar_at_bottom());
                EXPECT_EQ(screen, named(frame, L"MainFrame_Window").get_rect());
                EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, shot));
                leave();
              })
        .when([this, &frame, before] {
                return !frame.full_screen() && frame.window_rect() == before->first &&
                       layout_of(frame) == before->second && skin_shown(frame);
              },
              [this, &frame, before] {
                EXPECT_EQ(before->first, frame.window_rect());
                EXPECT_EQ("", differences(before->second, layout_of(frame)));
                EXPECT_EQ("false", page->run_script("String(state.full)").value_or(""));
              });
  }

  // The comment pages beside the program.
  static void copy_comment_pages() {
    for (const char* name : {"message_pc_cn.html", "message_pc_en.html", "message_pc.js"}) {
      fs::copy_file(fs::path(QEL_COMMENT_PAGES) / name, fs::current_path() / name, fs::copy_options::overwrite_existing);
    }
  }
  // The comment page shows comments: text (dark pixels) on the screen in a
  // band of its place below where the page's link to more comments stands
  // alone. Read from the screen, not by a script: a script of the test's
  // that waits while the program hands the page its comments would have the
  // program's refused.
  // A ready() for gui_script::when: the comments drawn; the messages tab is
  // clicked again after five seconds without them, which loads the comment
  // page anew (under a heavy load the page has been seen to keep none of
  // the comments handed to it).
  std::function<bool()> comments_shown(const CMainFrame& frame) const {
    return [this, &frame, since = wxLongLong(0)]() mutable {
      if (comments_drawn(frame)) return true;
      const wxLongLong now = wxGetLocalTimeMillis();
      if (since == 0) since = now;
      if (now - since >= 5000) {
        qel_test::click_on(presenter->native(named(frame, L"tab_wodexiaoxi")));
        since = now;
      }
      return false;
    };
  }
  bool comments_drawn(const CMainFrame& frame) const {
    wxWindow* place = presenter->native(named(frame, L"HtmlViewObj"));
    if (!qel_test::on_screen(place)) return false;
    const wxRect r = place->GetScreenRect();
    const wxImage seen = platform::ui::grab_screen(wxRect(r.GetLeft(), r.GetTop() + 45, r.GetWidth(), 50));
    int dark = 0;
    for (int y = 0; seen.IsOk() && y < seen.GetHeight(); ++y) {
      for (int x = 0; x < seen.GetWidth(); ++x) dark += seen.GetRed(x, y) + seen.GetGreen(x, y) + seen.GetBlue(x, y) < 384;
    }
    return dark > 20;
  }

  platform::web::web_view_loader web_views{QEL_WEB_VIEW_MODULE};
  platform::web::web_view* page = nullptr;
};

TEST_F(WindowStatesGui, FullScreenComesBackByFullAndByEscapeFromTheNormalAndTheCompactWindow) {
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  wxWindow* native = wx_backend::native(frame.handle());
  play(frame);
  ASSERT_NE(nullptr, page);
  qel::player_controler& controller = *frame.player_controller();
  rect normal;
  qel_test::gui_script script;
  // The start page's picks have come too: the places compared after each
  // full screen are those of a frame that no longer changes by itself.
  script.when([&] {
                return qel_test::window_manager_runs() && qel_test::on_screen(native) && controller.is_playing() &&
                       qel::list_items::items(named(frame, L"jinrituijian_layout")).size() == 1 &&
                       !named(frame, L"hot_album_tip").props().visible;
              },
              [&] { normal = frame.window_rect(); });
  const auto click_full = [this] { qel_test::click_page_control(*page, "fullscreen"); };
  full_screen_and_back(script, frame, click_full, "window_states_full_screen");
  full_screen_and_back(script, frame, press_escape, "window_states_full_screen_escape");
  // After Escape the page's "full" is a full screen again.
  full_screen_and_back(script, frame, click_full, "window_states_full_screen_again");
  script.when([this] { return page_free(); }, [this] { qel_test::click_page_control(*page, "compact"); })
      .when([&] { return frame.window_rect().width() == 360 && frame.window_rect().height() == 202; }, [] {});
  full_screen_and_back(script, frame, click_full, "window_states_full_screen_from_compact");
  full_screen_and_back(script, frame, press_escape, "window_states_full_screen_from_compact_escape");
  script.when([&] { return page_free(); },
              [&] {
                EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "window_states_compact_after_full_screen"));
                qel_test::click_page_control(*page, "compact");
              })
      .when([&] { return frame.window_rect() == normal && skin_shown(frame); },
            [&] {
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_states_normal_after_full_screen"));
              app().quit(0);
            });
  script.start();
  app().run();
  // The compact window and back keep the page's place on the screen.
  EXPECT_EQ(normal, frame.window_rect());
  EXPECT_EQ(801, normal.width());
  EXPECT_FALSE(frame.full_screen());
  frame.destroy();
}

// The maximised skin: caption and status line across the screen, the page
// area between them, the list's bar as far from the right edge as in the
// normal window (at it, or at the right-hand panel).
void expect_fills(const CMainFrame& frame, const rect& screen, const wchar_t* list, const wchar_t* bar, int bar_gap) {
  auto at = [&](const wchar_t* name) { return platform::skin::GetPluginByName(frame.handle(), name).get_rect(); };
  EXPECT_EQ(screen.width(), at(L"main_caption").width());
  EXPECT_EQ(screen.width() - 4, at(L"sys_close").right);
  EXPECT_EQ((rect{0, screen.height() - 22, screen.width(), screen.height()}), at(L"main_status"));
  EXPECT_EQ((rect{0, 82, screen.width(), screen.height() - 22}), at(L"main_tabpage_layout"));
  EXPECT_EQ(at(list).right + 2, at(bar).left);
  EXPECT_EQ(at(list).bottom, at(bar).bottom);
  EXPECT_EQ(screen.width() - bar_gap, at(bar).right);
}

TEST_F(WindowStatesGui, TheMaximisedWindowFillsTheScreenOnEachPageAndComesBackExactly) {
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  wxWindow* native = wx_backend::native(frame.handle());
  ASSERT_TRUE(qel_test::sign_in(frame, api));
  const control sys_max = named(frame, L"sys_max");
  const rect screen = platform::ui::work_area();
  const auto skin_shown_at = [&](int width) {
    return named(frame, L"MainFrame_Window").width() == width && skin_shown(frame);
  };
  const auto maximised = [&] {
    return frame.state() == window_state::maximised && frame.window_rect().width() == screen.width() &&
           skin_shown_at(screen.width());
  };
  const auto restored = [&] {
    return frame.state() == window_state::normal && frame.window_rect().width() == 801 && skin_shown_at(801);
  };
  // The list's first item shown on the screen.
  const auto first_item_shown = [&](const wchar_t* list) {
    const auto items = qel::list_items::items(named(frame, list));
    return !items.empty() && platform::skin::Plugin_IsVisible(items.front()) &&
           qel_test::on_screen(presenter->native(items.front()));
  };
  layout start_page, my_videos, player;
  qel_test::gui_script script;
  // The start page, filled.
  script.when([&] { return qel_test::window_manager_runs() && qel_test::on_screen(native) && first_item_shown(L"jinrituijian_layout"); },
              [&] {
                start_page = layout_of(frame);
                qel_test::click_on(presenter->native(sys_max));
              })
      .when(maximised,
            [&] {
              const rect all{0, 0, screen.width(), screen.height()};
              expect_fills(frame, all, L"jinrituijian_layout", L"jinrituijian_v_scrollbar", 801 - 594);
              EXPECT_EQ(screen.width(), named(frame, L"jingchaituijain_right").get_rect().right);
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_states_maximised_start_page"));
              qel_test::click_on(presenter->native(sys_max));
            })
      .when(restored,
            [&] {
              EXPECT_EQ("", differences(start_page, layout_of(frame)));
              // My videos, from the video management tab.
              qel_test::click_on(presenter->native(named(frame, L"checkbox_shipingguanli")));
            })
      // The published video's row, as the frame's renderer drew it.
      .when([&] {
              const auto rows = qel::list_items::items(named(frame, L"yifabu_listboxex"));
              const control edit = rows.empty() ? control() : qel::list_items::find_prefixed(rows.front(), L"yifabu_bianji_");
              return edit && platform::skin::Plugin_IsVisible(edit) && qel_test::on_screen(presenter->native(edit));
            },
            [&] {
              my_videos = layout_of(frame);
              qel_test::click_on(presenter->native(sys_max));
            })
      .when(maximised,
            [&] {
              const rect all{0, 0, screen.width(), screen.height()};
              expect_fills(frame, all, L"yifabu_listboxex", L"yifabu_listboxex_scrollbar", 801 - 793);
              // The rows' last column (their buttons) at the list's right.
              const control row = qel::list_items::items(named(frame, L"yifabu_listboxex")).front();
              const control edit = qel::list_items::find_prefixed(row, L"yifabu_bianji_");
              EXPECT_EQ(named(frame, L"yifabu_listboxex").get_rect().right - 13, edit.get_rect().right);
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_states_maximised_my_videos"));
              qel_test::click_on(presenter->native(sys_max));
            })
      .when(restored,
            [&] {
              EXPECT_EQ("", differences(my_videos, layout_of(frame)));
              play(frame);
            })
      .when([&] { return frame.player_controller()->is_playing() && page_free(); },
            [&] {
              player = layout_of(frame);
              qel_test::click_on(presenter->native(sys_max));
            })
      // Maximised, the frame is at the screen's top left.
      .when([&] { return maximised() && page_covers(named(frame, L"player_obj").get_rect()); },
            [&] {
              const rect all{0, 0, screen.width(), screen.height()};
              EXPECT_EQ((rect{0, 82, screen.width(), screen.height() - 22 - 32}), named(frame, L"player_obj").get_rect());
              EXPECT_TRUE(bar_at_bottom());
              EXPECT_EQ(all.width(), named(frame, L"main_status").get_rect().width());
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_states_maximised_player"));
              qel_test::click_on(presenter->native(sys_max));
            })
      .when(restored,
            [&] {
              EXPECT_EQ("", differences(player, layout_of(frame)));
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_states_restored_player"));
              app().quit(0);
            });
  script.start();
  app().run();
  EXPECT_TRUE(restored());
  frame.destroy();
}

// The main window is named for the window manager (WM_NAME and
// _NET_WM_NAME); a double click on the caption's free area maximises it as
// "sys_max" does, and a second one restores it to its place.
TEST_F(WindowStatesGui, ADoubleClickOnTheCaptionMaximisesAndRestores) {
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  wxWindow* native = wx_backend::native(frame.handle());
  const rect screen = platform::ui::work_area();
  rect normal;
  // Between the logo and the sign-in button: no control takes the click.
  // The second double click is a few pixels off the first, as GTK would take
  // clicks at one place so soon after it for a triple click.
  const auto double_click_caption = [&](int x) {
    const rect at = frame.window_rect();
    EXPECT_TRUE(qel_test::double_click_at(at.left + x, at.top + 18));
  };
  const auto skin_at = [&](int width) {
    return named(frame, L"MainFrame_Window").width() == width && skin_shown(frame) && qel_test::at_its_place(native);
  };
  qel_test::gui_script script;
  script
      .when([&] { return qel_test::window_manager_runs() && qel_test::on_screen(native) && skin_at(801); },
            [&] {
              normal = frame.window_rect();
              const qel_test::x_window_title seen = qel_test::x_title(native);
              const std::string expected = wxString(qel::ui_text[4]).utf8_string();
              EXPECT_EQ(expected, seen.wm_name);
              EXPECT_EQ(expected, seen.net_wm_name);
              double_click_caption(380);
            })
      .when([&] { return frame.state() == window_state::maximised && skin_at(screen.width()); },
            [&] {
              EXPECT_EQ(1, named(frame, L"sys_max").check());
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_states_caption_double_click"));
              double_click_caption(420);
            })
      .when([&] { return frame.state() == window_state::normal && skin_at(801) && frame.window_rect() == normal; },
            [&] {
              EXPECT_EQ(0, named(frame, L"sys_max").check());
              app().quit(0);
            });
  script.start();
  app().run();
  EXPECT_EQ(normal, frame.window_rect());
  EXPECT_EQ(window_state::normal, frame.state());
  frame.destroy();
}

// The compact window under a window manager's maximise (as its key or
// wmctrl asks it): it keeps its 360 x 202, and the page's compact button
// again gives the normal window whole, every control where it was.
TEST_F(WindowStatesGui, TheCompactWindowStaysCompactWhenTheWindowManagerMaximisesIt) {
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  wxWindow* native = wx_backend::native(frame.handle());
  play(frame);
  ASSERT_NE(nullptr, page);
  qel::player_controler& controller = *frame.player_controller();
  rect normal;
  layout normal_layout;
  const auto compact = [&] {
    return frame.window_rect().width() == 360 && frame.window_rect().height() == 202 && qel_test::at_its_place(native);
  };
  qel_test::gui_script script;
  script
      .when([&] {
              return qel_test::window_manager_runs() && qel_test::on_screen(native) && controller.is_playing() &&
                     qel::list_items::items(named(frame, L"jinrituijian_layout")).size() == 1 &&
                     !named(frame, L"hot_album_tip").props().visible && page_free();
            },
            [&] {
              normal = frame.window_rect();
              normal_layout = layout_of(frame);
              qel_test::click_page_control(*page, "compact");
            })
      .when(compact,
            [&] {
              EXPECT_TRUE(qel_test::ask_window_state(native, true, "_NET_WM_STATE_MAXIMIZED_VERT",
                                                     "_NET_WM_STATE_MAXIMIZED_HORZ"));
              // Asked after it: once the window manager has it, it has seen the maximise too.
              EXPECT_TRUE(qel_test::ask_window_state(native, true, "_NET_WM_STATE_BELOW"));
            })
      // A maximise carried out all the same is undone.
      .when([&] {
              return qel_test::has_window_state(native, "_NET_WM_STATE_BELOW") &&
                     !qel_test::has_window_state(native, "_NET_WM_STATE_MAXIMIZED_VERT") && compact() && page_free();
            },
            [&] {
              EXPECT_NE(window_state::maximised, frame.state());
              EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "window_states_compact_asked_to_maximise"));
              EXPECT_TRUE(qel_test::ask_window_state(native, false, "_NET_WM_STATE_BELOW"));
              qel_test::click_page_control(*page, "compact");
            })
      .when([&] { return frame.window_rect() == normal && layout_of(frame) == normal_layout && skin_shown(frame); },
            [&] {
              EXPECT_EQ("", differences(normal_layout, layout_of(frame)));
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_states_normal_after_compact_maximise"));
              app().quit(0);
            });
  script.start();
  app().run();
  EXPECT_EQ(normal, frame.window_rect());
  frame.destroy();
}

// A list scrolled to its end by the wheel keeps its place through the
// maximised window and back: the same first item in sight and the bar at
// its end again (the site holds the next page back meanwhile).
TEST_F(WindowStatesGui, AListScrolledToItsEndStaysThereThroughMaximiseAndRestore) {
  std::vector<fakesite::video> videos;
  for (int i = 0; i < 20; ++i) {
    fakesite::video v;
    v.uuid = "pick" + std::to_string(i);
    v.title = "video " + v.uuid;
    v.username = "alice";
    videos.push_back(v);
  }
  api.set_videos(videos);
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  wxWindow* native = wx_backend::native(frame.handle());
  const control picks = named(frame, L"jinrituijian_layout");
  const control bar = named(frame, L"jinrituijian_v_scrollbar");
  const rect screen = platform::ui::work_area();
  // The first item whose bottom lies in the list's sight.
  const auto first_in_sight = [&] {
    for (const control item : qel::list_items::items(picks)) {
      if (item.get_rect().bottom > picks.get_rect().top) return item;
    }
    return control();
  };
  const auto at_end = [&] { return bar.scroll_range() > 0 && bar.scroll_pos() == bar.scroll_range(); };
  const auto skin_at = [&](int width) {
    return named(frame, L"MainFrame_Window").width() == width && skin_shown(frame) && qel_test::at_its_place(native);
  };
  control top;
  int range = 0;
  qel_test::gui_script script;
  script
      .when([&] {
              return qel_test::window_manager_runs() && qel_test::on_screen(native) &&
                     qel::list_items::items(picks).size() == 20 && bar.scroll_range() > 0 && skin_at(801);
            },
            [&] {
              api.stall(fakesite::web_api::recommend_path);
              qel_test::point_at(presenter->native(picks));
            })
      .when(qel_test::wheeled_until(at_end, 60),
            [&] {
              top = first_in_sight();
              range = bar.scroll_range();
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_states_list_at_end"));
              qel_test::click_on(presenter->native(named(frame, L"sys_max")));
            })
      .when([&] { return frame.state() == window_state::maximised && skin_at(screen.width()); },
            [&] { qel_test::click_on(presenter->native(named(frame, L"sys_max"))); })
      .when([&] { return frame.state() == window_state::normal && skin_at(801) && bar.scroll_range() == range; },
            [&] {
              EXPECT_TRUE(at_end()) << bar.scroll_pos() << " of " << bar.scroll_range();
              EXPECT_TRUE(top == first_in_sight());
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_states_list_at_end_restored"));
              api.stall(fakesite::web_api::recommend_path, false);
              app().quit(0);
            });
  script.start();
  app().run();
  frame.destroy();
}

// The messages page with the user's comments, then the settings dialog
// opened over it from the settings menu by a real click and closed by its
// close button: the first comment is drawn again where the dialog lay.
TEST_F(WindowStatesGui, TheCommentsAreDrawnAgainAfterTheSettingsDialogCloses) {
  // In English, as the program runs with the English skin.
  drop_skin();
  qel::use_english_texts();
  ASSERT_TRUE(use_skin(fs::path(QEL_PROGRAM_SKINS) / "Skin_EN" / "config.xml"));
  std::vector<fakesite::comment> comments;
  for (int i = 0; i < 6; ++i) {
    comments.push_back({"t1", "Comment number " + std::to_string(i) + " about the clip, long enough to be seen well",
                        "2014-01-0" + std::to_string(i + 1) + " 10:00", "alice", "7"});
  }
  api.set_comments(comments, {{"t1", "The clip", "v1", "http://example.com/v1"}});
  copy_comment_pages();
  parts.make_web_view = [this] { return web_views.make(); };
  auto desktop_owned = std::make_unique<platform::desktop::desktop_double>();
  platform::desktop::desktop_double& desktop = *desktop_owned;
  platform::desktop::install(std::move(desktop_owned));
  desktop.answer_menu(153);  // the menu's "settings"

  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  ASSERT_TRUE(qel_test::sign_in(frame, api));
  wxWindow* native = wx_backend::native(frame.handle());
  const auto shown = [&](const wchar_t* name) { return presenter->native(named(frame, name)); };
  const auto settings_dialog = [&]() -> wxWindow* {
    for (wxWindow* top : wxTopLevelWindows) {
      if (dynamic_cast<wxDialog*>(top) && qel_test::on_screen(top)) return top;
    }
    return nullptr;
  };
  const auto close_button = [&]() -> wxWindow* {
    wxWindow* d = settings_dialog();
    return d ? presenter->native(platform::skin::GetPluginByName(wx_backend::top_handle(d), L"xitongshezhi_close"))
             : nullptr;
  };
  qel_test::gui_script script;
  script
      .when([&] { return qel_test::window_manager_runs() && qel_test::on_screen(shown(L"checkbox_shipingguanli")); },
            [&] { qel_test::click_on(shown(L"checkbox_shipingguanli")); })
      .when([&] { return qel_test::on_screen(shown(L"tab_wodexiaoxi")); },
            [&] { qel_test::click_on(shown(L"tab_wodexiaoxi")); })
      .when(comments_shown(frame), [&] { qel_test::click_on(shown(L"btn_shezhi")); })
      .when([&] { return settings_dialog() && qel_test::on_screen(close_button()); },
            [&] { EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "window_states_settings_over_comments")); })
      // Its close button clicked, again after a second while the dialog
      // stays: a click can come before the window manager has put it where
      // wxWidgets has it.
      .when([&, last_click = wxLongLong(0)]() mutable {
              if (!settings_dialog()) return true;
              const wxLongLong now = wxGetLocalTimeMillis();
              if (qel_test::on_screen(close_button()) && now - last_click >= 1000) {
                qel_test::click_on(close_button());
                last_click = now;
              }
              return false;
            },
            [] {})
      .when([&] { return comments_drawn(frame); },
            [&] {
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_states_comments_after_settings"));
              app().quit(0);
            });
  script.start();
  app().run();
  frame.destroy();
  platform::desktop::install(nullptr);
}

// After the caption's maximise button, one real click on the page's
// compact button gives the compact window, as before maximising.
TEST_F(WindowStatesGui, OneClickAfterAMaximiseReachesThePlayersBar) {
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  wxWindow* native = wx_backend::native(frame.handle());
  play(frame);
  ASSERT_NE(nullptr, page);
  const rect screen = platform::ui::work_area();
  qel_test::gui_script script;
  script
      .when([&] {
              return qel_test::window_manager_runs() && qel_test::on_screen(native) &&
                     frame.player_controller()->is_playing() && page_free() && qel_test::at_its_place(native);
            },
            [&] { qel_test::click_on(presenter->native(named(frame, L"sys_max"))); })
      .when([&] {
              return frame.state() == window_state::maximised && frame.window_rect().width() == screen.width() &&
                     page_covers(named(frame, L"player_obj").get_rect()) && qel_test::at_its_place(native);
            },
            [&] {
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_states_maximised_before_click"));
              qel_test::click_page_control(*page, "compact");
            })
      // The page where the compact window has it, before the click back.
      .when([&] {
              const rect w = frame.window_rect();
              const rect p = named(frame, L"player_obj").get_rect();
              return w.width() == 360 && w.height() == 202 && qel_test::at_its_place(native) &&
                     page_covers(rect{w.left + p.left, w.top + p.top, w.left + p.right, w.top + p.bottom});
            },
            [&] {
              EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "window_states_compact_after_maximise"));
              qel_test::click_page_control(*page, "compact");
            })
      .when([&] { return frame.window_rect().width() == 801 && skin_shown(frame); }, [&] { app().quit(0); });
  script.start();
  app().run();
  frame.destroy();
}

// The comments scrolled to their end by the wheel keep their place through
// the maximised window and back: the same first comment in sight and the
// region at its end again.
TEST_F(WindowStatesGui, TheCommentsKeepTheirPlaceThroughMaximiseAndRestore) {
  std::vector<fakesite::comment> comments;
  for (int i = 0; i < 10; ++i) {
    comments.push_back({"t1", "Comment number " + std::to_string(i), "2014-01-01 10:00", "alice", "7"});
  }
  api.set_comments(comments, {{"t1", "The clip", "v1", "http://example.com/v1"}});
  copy_comment_pages();
  std::vector<platform::web::web_view*> views;
  parts.make_web_view = [this, &views] {
    auto view = web_views.make();
    views.push_back(view.get());
    return view;
  };
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  ASSERT_TRUE(qel_test::sign_in(frame, api));
  wxWindow* native = wx_backend::native(frame.handle());
  const rect screen = platform::ui::work_area();
  const auto shown = [&](const wchar_t* name) { return presenter->native(named(frame, name)); };
  // Made when the messages page is first shown: the frame's only page here.
  platform::web::web_view* comment_page = nullptr;
  const auto script_text = [&](const std::string& text) { return comment_page->run_script(text).value_or(""); };
  // The index of the first comment in sight, and whether the region is at its end.
  const auto first_in_sight = [&] {
    return script_text("(function(){var top=document.getElementById('page').getBoundingClientRect().top;"
                       "var c=document.querySelectorAll('.comment');for(var i=0;i<c.length;++i)"
                       "if(c[i].getBoundingClientRect().bottom>top)return String(i);return '';})()");
  };
  const auto at_end = [&] {
    return script_text("(function(){var p=document.getElementById('page');"
                       "return String(p.scrollTop>0&&p.scrollTop+p.clientHeight>=p.scrollHeight);})()") == "true";
  };
  const auto page_height = [&] { return script_text("String(innerHeight)"); };
  std::string first, height;
  qel_test::gui_script script;
  script
      .when([&] { return qel_test::window_manager_runs() && qel_test::on_screen(shown(L"checkbox_shipingguanli")); },
            [&] { qel_test::click_on(shown(L"checkbox_shipingguanli")); })
      .when([&] { return qel_test::on_screen(shown(L"tab_wodexiaoxi")); },
            [&] { qel_test::click_on(shown(L"tab_wodexiaoxi")); })
      // Scripts only once the comments are drawn; the page may still be
      // loaded again meanwhile (the comments tab asks it as well), and a
      // script refused then is asked again.
      .when([&, shown_yet = comments_shown(frame)]() mutable {
              if (views.size() != 1 || !shown_yet()) return false;
              comment_page = views.front();
              return script_text("String(document.querySelectorAll('.comment').length)") == "10";
            },
            [&] { qel_test::point_at(wx_backend::native(comment_page->handle())); })
      .when(qel_test::wheeled_until(at_end, 5),
            [&] {
              first = first_in_sight();
              height = page_height();
              qel_test::click_on(shown(L"sys_max"));
            })
      .when([&] {
              return frame.state() == window_state::maximised && frame.window_rect().width() == screen.width() &&
                     page_height() != height;
            },
            [&] { qel_test::click_on(shown(L"sys_max")); })
      .when([&] { return frame.state() == window_state::normal && page_height() == height; },
            [&] {
              EXPECT_EQ(first, first_in_sight());
              EXPECT_TRUE(at_end());
              EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "window_states_comments_restored"));
              app().quit(0);
            });
  script.start();
  app().run();
  frame.destroy();
}

}  // namespace
