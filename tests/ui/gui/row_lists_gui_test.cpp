// The frame's row lists on a real display, on the program's skin, with more
// rows than they show: the real wheel over the published videos pages them
// through three pages of the local site down to the 45th, and a real drag of
// the thumb brings the first row back; in the finished downloads and the
// finished uploads a real drag of the thumb brings the last row onto the
// screen and the wheel turns them back and forth. Then the wheel over the
// start page's picks turns the picks, though the pointer crossed a row list
// last (which gave its bar the focus). A screenshot of each list at its end.
#include "client/records/transfer_records.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/frame/main_frame.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/fakesite/web_api.h"
#include "tests/ui/gui/frame_setup.h"
#include "tests/ui/gui/frame_ui.h"
#include "tests/ui/gui/gui_support.h"

#include <boost/filesystem/operations.hpp>
#include <wx/time.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;
using platform::ui::wx_backend;

class RowListsGui : public qel_test::frame_ui {
 protected:
  void SetUp() override {
    qel_test::frame_ui::SetUp();
    std::vector<fakesite::video> videos;
    for (int i = 1; i <= 45; ++i) {
      fakesite::video v;
      v.uuid = "mine" + std::to_string(i);
      v.title = "my video number " + std::to_string(i);
      v.username = "alice";
      videos.push_back(v);
    }
    api.set_videos(videos);
    ASSERT_TRUE(use_skin(fs::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml"));
  }

  // Ten finished downloads and ten finished uploads, as the views add them.
  void fill(CMainFrame& frame) {
    for (int i = 1; i <= 10; ++i) {
      qel::task_row row;
      row.id = L"done" + std::to_wstring(i);
      row.title = L"Finished film " + std::to_wstring(i);
      row.size = L"120.00M";
      row.file_name = L"film" + std::to_wstring(i) + L".mp4";
      auto downloaded = std::make_shared<qel::view::down_video>();
      downloaded->id = row.id;
      frame.downloaded_records().push_back(downloaded);
      row.data = reinterpret_cast<std::uintptr_t>(downloaded.get());
      frame.AddDownloadedRow(row);
      auto uploaded = std::make_shared<qel::view::meta>();
      uploaded->id = L"up" + std::to_wstring(i);
      frame.upload_records_list().push_back(uploaded);
      row.id = uploaded->id;
      row.title = L"Holiday clip " + std::to_wstring(i);
      row.data = reinterpret_cast<std::uintptr_t>(uploaded.get());
      frame.AddUploadedRow(row);
    }
  }
};

TEST_F(RowListsGui, TheWheelAndTheThumbBringEveryRowOntoTheScreen) {
  CMainFrame frame(parts);
  ASSERT_TRUE(frame.create());
  ASSERT_TRUE(qel_test::sign_in(frame, api));
  fill(frame);

  wxWindow* native = wx_backend::native(frame.handle());
  auto named = [&](const wchar_t* name) { return platform::skin::GetPluginByName(frame.handle(), name); };
  auto shown = [&](const wchar_t* name) { return presenter->native(named(name)); };
  const control published = frame.controls().yifabu_listboxex;
  const control downloaded = frame.controls().yixiazai_listboxex;
  const control uploaded = frame.controls().yishangchuan_listboxex;
  const control picks = frame.container(qel::view_frame::list::newest);
  auto count = [](control list) { return qel::list_items::items(list).size(); };
  // The row as the screen shows it: wholly inside its list's window.
  auto on_screen = [&](control list, bool last) {
    const auto rows = qel::list_items::items(list);
    if (rows.empty()) return false;
    wxWindow* l = presenter->native(list);
    wxWindow* r = presenter->native(last ? rows.back() : rows.front());
    return l && r && r->IsShownOnScreen() && l->GetScreenRect().Contains(r->GetScreenRect());
  };
  auto shot = [&](const std::string& name) {
    EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "row_lists_" + name));
  };
  // A real drag of the list's thumb from one end of its bar to the other.
  auto drag_thumb = [&](control list, bool down) {
    const wxRect r = presenter->native(named(list.props().scrollbar.c_str()))->GetScreenRect();
    const int x = r.x + r.width / 2, from = down ? r.y + 6 : r.GetBottom() - 6;
    wxUIActionSimulator user;
    user.MouseMove(x, from);
    user.MouseDown();
    for (int step = 1; step <= 10; ++step) user.MouseMove(x, from + (down ? 1 : -1) * step * (r.height + 40) / 10);
    user.MouseUp();
  };
  // A ready() that drags the thumb to that end until the row there is on
  // the screen: a drag can reach the bar before its page has been drawn. It
  // drags again after a second.
  auto dragged_to = [&](control list, bool down) {
    auto last_drag = std::make_shared<wxLongLong>(0);
    return [&, list, down, last_drag] {
      if (on_screen(list, down)) return true;
      const wxLongLong now = wxGetLocalTimeMillis();
      if (now - *last_drag >= 1000) {
        drag_thumb(list, down);
        *last_drag = now;
      }
      return false;
    };
  };
  std::vector<bool> seen;
  int picks_turned = -1, crossed_bar_moved = -1;
  control crossed_bar;
  int crossed_bar_was = 0;
  // Each picture after the redraws of what the step before changed.
  constexpr int settle_ms = 400;

  qel_test::gui_script script;
  script
      .when([&] { return native->IsShownOnScreen() && count(picks) > 0; },
            [&] { qel_test::click_on(shown(L"checkbox_shipingguanli")); })
      // My videos: the wheel pages them to the 45th, the thumb brings the first back.
      .when([&] { return count(published) == 20 && on_screen(published, false); },
            [&] {
              seen.push_back(!on_screen(published, true));
              qel_test::point_at(presenter->native(published));
            })
      .when(qel_test::wheeled_until([&] { return count(published) == 45 && on_screen(published, true); }, 60),
            [&] { seen.push_back(true); })
      .then(settle_ms, [&] { shot("published_end"); })
      .when(dragged_to(published, false),
            [&] {
              seen.push_back(on_screen(published, false));
              shot("published_top");
              platform::skin::select_tab(named(L"tab_wodexiazai"));
              platform::skin::select_tab(named(L"tab_wodexiazai_yixiazai_child"));
            })
      // The finished downloads, then the finished uploads: the thumb down,
      // the wheel up, the wheel down.
      .when([&] { return on_screen(downloaded, false); }, [&] { seen.push_back(!on_screen(downloaded, true)); })
      .when(dragged_to(downloaded, true), [&] { seen.push_back(true); })
      .then(settle_ms,
            [&] {
              shot("downloaded_end");
              qel_test::point_at(presenter->native(downloaded));
            })
      .when(qel_test::wheeled_until([&] { return on_screen(downloaded, false); }, -30), [] {})
      .when(qel_test::wheeled_until([&] { return on_screen(downloaded, true); }, 30),
            [&] {
              seen.push_back(true);
              platform::skin::select_tab(named(L"tab_shangchuanzhongxin"));
              platform::skin::select_tab(named(L"tab_shangchuanzhongxin_yishangchuan_child"));
            })
      .when([&] { return on_screen(uploaded, false); }, [&] { seen.push_back(!on_screen(uploaded, true)); })
      .when(dragged_to(uploaded, true), [&] { seen.push_back(true); })
      .then(settle_ms,
            [&] {
              shot("uploaded_end");
              qel_test::point_at(presenter->native(uploaded));
            })
      .when(qel_test::wheeled_until([&] { return on_screen(uploaded, false); }, -30), [] {})
      .when(qel_test::wheeled_until([&] { return on_screen(uploaded, true); }, 30),
            [&] {
              seen.push_back(true);
              // The pointer crosses the list (its bar takes the focus) on
              // its way to the start page's tab.
              crossed_bar = named(uploaded.props().scrollbar.c_str());
              crossed_bar_was = crossed_bar.scroll_pos();
              qel_test::click_on(shown(L"checkbox_jinchaituijian"));
            })
      .when([&] { return platform::skin::Plugin_IsVisible(picks) != 0; },
            [&] { qel_test::point_at(presenter->native(picks)); })
      .when(qel_test::wheeled_until([&] { return picks.scroll_pos() > 0; }, 3),
            [&] {
              picks_turned = picks.scroll_pos();
              crossed_bar_moved = crossed_bar.scroll_pos() - crossed_bar_was;
              shot("picks_turned");
              app().quit(0);
            });
  script.start();
  app().run();

  EXPECT_EQ(45u, count(published));
  EXPECT_EQ(std::vector<bool>(9, true), seen);
  EXPECT_GT(picks_turned, 0);
  EXPECT_EQ(0, crossed_bar_moved);
  frame.destroy();
}

}  // namespace
