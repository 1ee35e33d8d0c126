// The download centre on a real display: rows in three states, then real
// clicks on a row's check box, on pause, start and delete (with its
// confirmation), each changing the page's buttons; screenshots of the page
// along the way.
#include "client/records/transfer_records.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/frame/transfer_selection.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/fakesite/transfer_site.h"
#include "tests/fakesite/web_api.h"
#include "tests/ui/gui/frame_setup.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/program_folder.h"
#include "tests/ui/gui/skinned_ui.h"

#include <boost/filesystem/operations.hpp>
#include <wx/window.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;
using platform::ui::wx_backend;

// On the screen where wxWidgets put it, and taking input: a click there
// reaches it (the presenter carries a control's state over to its window).
bool clickable(wxWindow* w) { return qel_test::on_screen(w) && qel_test::placed(w) && w->IsEnabled(); }

// Puts three download rows into the main frame and takes one of them through tick, pause, start
// and delete with real clicks. After each change the script notes the style and the enabled state
// of three buttons, and the checks after the loop compare these notes in order with the expected
// sets. One local server answers for the video's address and another sends its data slowly, so the
// download is still going when the buttons are read. The frame lives in an inner scope, so it is
// gone before the skin is dropped.
struct look {
  std::wstring style;
  bool enabled;
  bool operator==(const look& o) const { return style == o.style && enabled == o.enabled; }
};

// Both local servers are members, so they outlive the frame that a test creates in its own body
// and any download that frame starts.
class DownloadCentreGui : public qel_test::skinned_ui {
 protected:
  void SetUp() override {
    qel_test::skinned_ui::SetUp();
    qel_test::enter_program_folder(api);
    // The started download finds its video: one part that comes slowly.
    api.http().on("GET", fakesite::transfer_site::page_address_path,
                  [this](const fakesite::request& r) { return site.answer(r); });
    // 400000 bytes in chunks of 1000 make 400 chunks; at 250 ms each the part takes about 100
    // seconds, far longer than the steps that need it running.
    site.http().on("GET", "/slow/d0", [](const fakesite::request&) {
      fakesite::reply reply = fakesite::reply::text(std::string(400000, 'x'));
      reply.chunk_size = 1000;
      reply.pace = std::chrono::milliseconds(250);
      return reply;
    });
    fakesite::video_streams streams;
    streams.title = "Mountain river";
    streams.sd.push_back({site.http().url("/slow/d0"), "1000"});
    // The id is the one the first row carries, so starting that row leads to this video. The other
    // two rows have no video here and are not started.
    site.add_video("d0", streams);
  }

  // Builds a download the way the frame keeps it, as a record and a list row that share an id. The
  // record goes in first, so it can already be found when its row appears.
  static void add_row(CMainFrame& frame, const std::wstring& id, const std::wstring& title, int state) {
    auto record = std::make_shared<qel::view::down_video>();
    record->id = id;
    record->title = title;
    record->state = state;
    frame.downloading_records().push_back(record);
    qel::task_row row = qel_test::transfer_row(id, title, state);
    // A plain address that owns nothing: the record stays alive through the frame's list of
    // records, so it must remain there as long as the row is used.
    row.data = reinterpret_cast<std::uintptr_t>(record.get());
    frame.AddDownloadingRow(row);
  }

  fakesite::web_api api;
  fakesite::transfer_site site;
};

TEST_F(DownloadCentreGui, ARowsBoxPauseStartAndDeleteSwitchTheButtons) {
  ASSERT_TRUE(use_skin(fs::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml"));
  {
    CMainFrame frame;
    ASSERT_TRUE(frame.create());
    wxWindow* native = wx_backend::native(frame.handle());
    auto named = [&](const wchar_t* name) { return platform::skin::GetPluginByName(frame.handle(), name); };
    // Switches the page layouts directly, without a click, so that the script's first click can go
    // to the downloads tab.
    platform::skin::Plugin_SetVisible(named(L"tab_jinchaituijian_tabpage_layout"), 0);
    platform::skin::Plugin_SetVisible(named(L"tab_shipingguanli_tabpage_layout"), 1);
    // State 2 is the one that offers pause and delete once ticked. The pause click later takes
    // this row to 3, the state the second row has from the start.
    add_row(frame, L"d0", L"Mountain river", 2);
    add_row(frame, L"d1", L"City at night", 3);
    add_row(frame, L"d2", L"Harbour morning", 4);

    const CMainFrame::bound_controls& c = frame.controls();
    const control list = c.xiazaizhong_listboxex;
    // Finds the row by its id on each call instead of keeping the control, because the row is
    // deleted while the script runs.
    auto box = [&](const wchar_t* id) { return qel::transfer_selection::check_box(CMainFrame::FindRow(list, id)); };
    // The order is start, pause, delete. The expected sets below use the same order, as the
    // vectors are compared place by place.
    auto buttons = [&] {
      return std::vector<look>{{c.xiazaizhong_kaishi.props().style, c.xiazaizhong_kaishi.enabled()},
                               {c.xiazaizhong_zhanting.props().style, c.xiazaizhong_zhanting.enabled()},
                               {c.xiazaizhong_shanchu.props().style, c.xiazaizhong_shanchu.enabled()}};
    };
    // Style and enabled state have to change together: a disabled button carries an "uploading_"
    // style, an enabled one a "shangchuanzhongxin_" style.
    const std::vector<look> none = {{L"uploading_kaishi", false}, {L"uploading_zhanting", false},
                                    {L"uploading_shanchu", false}};
    const std::vector<look> running = {{L"uploading_kaishi", false}, {L"shangchuanzhongxin_zhanting", true},
                                       {L"shangchuanzhongxin_shanchu", true}};
    const std::vector<look> paused = {{L"shangchuanzhongxin_kaishi", true}, {L"uploading_zhanting", false},
                                      {L"shangchuanzhongxin_shanchu", true}};
    std::vector<std::vector<look>> seen;
    // Gives null until the confirmation is open and its button can take a click, so it serves both
    // as a step's condition and as the lookup for the click.
    auto prompt_button = [&]() -> wxWindow* {
      const auto windows = platform::skin::FindSkinWindows(L"promptdialog_window3");
      if (windows.empty()) return nullptr;
      wxWindow* ok = presenter->native(platform::skin::GetPluginByName(windows[0], L"promptdialog_button_queding"));
      return clickable(ok) ? ok : nullptr;
    };
    wxWindow* downloads_tab = presenter->native(named(L"tab_wodexiazai"));
    ASSERT_TRUE(downloads_tab);

    // Each look is read once the model shows it, its screenshot taken a
    // moment later, when the screen has been redrawn.
    auto shot = [&](const char* name) {
      EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, name));
    };
    qel_test::gui_script script;
    script.when([&] { return qel_test::on_screen(native) && clickable(downloads_tab); },
                [&] { qel_test::click_on(downloads_tab); })
        .when([&] { return clickable(presenter->native(box(L"d0"))); }, [&] { seen.push_back(buttons()); })
        .then(300, [&] {
          shot("download_centre_rows");
          qel_test::click_on(presenter->native(box(L"d0")));
        })
        .when([&] {
                // The tick alone is not enough: the buttons follow it, and the next step clicks
                // pause, so that window has to be ready too.
                return box(L"d0").check() == 1 && c.xiazaizhong_zhanting.enabled() &&
                       clickable(presenter->native(c.xiazaizhong_zhanting));
              },
              [&] { seen.push_back(buttons()); })
        .then(300, [&] {
          shot("download_centre_checked");
          qel_test::click_on(presenter->native(c.xiazaizhong_zhanting));
        })
        .when([&] {
                // The record is used without a null check because it stays in the frame until the
                // delete at the end.
                return frame.FindDownloadingRecord(L"d0")->state == 3 && c.xiazaizhong_kaishi.enabled() &&
                       clickable(presenter->native(c.xiazaizhong_kaishi));
              },
              [&] { seen.push_back(buttons()); })
        .then(300, [&] {
          shot("download_centre_paused");
          // The step after this one waits for start to become disabled. Delete is enabled in both
          // the paused and the running set, so it could not show that the click took effect.
          qel_test::click_on(presenter->native(c.xiazaizhong_kaishi));
        })
        .when([&] { return !c.xiazaizhong_kaishi.enabled() && clickable(presenter->native(c.xiazaizhong_shanchu)); },
              [&] { seen.push_back(buttons()); })
        .then(300, [&] {
          shot("download_centre_started");
          qel_test::click_on(presenter->native(c.xiazaizhong_shanchu));
        })
        .when([&] { return prompt_button() != nullptr; },
              [&] {
                // Looked up afresh, since the condition passes on only true or false. If the
                // button has gone, the script quits at once instead of waiting for a row that will
                // not be deleted.
                wxWindow* ok = prompt_button();
                if (!ok) {
                  ADD_FAILURE() << "the confirmation did not open";
                  app().quit(1);
                  return;
                }
                qel_test::click_on(ok);
              })
        .when([&] { return !CMainFrame::FindRow(list, L"d0"); }, [&] { seen.push_back(buttons()); })
        .then(300, [&] {
          shot("download_centre_deleted");
          app().quit(0);
        });
    script.start();
    app().run();

    // Guards the indexes below: a script that stopped at the confirmation leaves only four looks.
    ASSERT_EQ(5u, seen.size());
    EXPECT_TRUE(none == seen[0]) << "before any tick";
    EXPECT_TRUE(running == seen[1]) << "the running row ticked";
    EXPECT_TRUE(paused == seen[2]) << "after pause";
    EXPECT_TRUE(running == seen[3]) << "after start";
    // The only ticked row is gone, so the buttons are back to the look they had before any tick.
    EXPECT_TRUE(none == seen[4]) << "after the delete";
    // The delete must remove both the list row and its record, while the second row, which was not
    // ticked, stays.
    EXPECT_FALSE(CMainFrame::FindRow(list, L"d0"));
    EXPECT_FALSE(frame.FindDownloadingRecord(L"d0"));
    EXPECT_TRUE(CMainFrame::FindRow(list, L"d1"));
    frame.destroy();
  }
  drop_skin();
}

}  // namespace
