// The upload centre on a real display: a signed-in user opens it with a real
// click, its choose-files button opens the upload editor over the file the
// scripted chooser answers, and the editor's OK adds the upload's row, which
// the frame's own upload controller sends to the local transfer site (held
// at its first part so the row stays on screen); a click on the row's box
// turns pause and delete on. A screenshot of the editor and of the page.
// An upload under way into a site that reads slowly shows its speed and time
// left in its row and its speed in the status line: a screenshot of that.
#include "client/core/text.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/frame/transfer_selection.h"
#include "platform/desktop/desktop_double.h"
#include "platform/folders/folders.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/winhttp/winhttp.h"
#include "tests/fakesite/transfer_site.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/gui/frame_setup.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/skinned_ui.h"

#include <boost/filesystem/operations.hpp>
#include <wx/window.h>

#include <cwctype>
#include <string>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;
using platform::ui::wx_backend;

// On the screen where wxWidgets put it: a click there hits it.
bool clickable(wxWindow* w) { return qel_test::on_screen(w) && qel_test::placed(w); }

class UploadCentreGui : public qel_test::skinned_ui {
 protected:
  void SetUp() override {
    qel_test::skinned_ui::SetUp();
    fs::current_path(qel_test::fresh_dir("program"));
    qel_test::write_file("urlconfig.xml", site.with_upload_address(api.urlconfig()));
    site.answer_md5_check_on(api.http());
    site.set_stall_time(std::chrono::seconds(20));
    site.fault_part(1, fakesite::transfer_fault::stall, 1);
    platform::winhttp::set_trusted_certificates(fakesite::ca_file());
    auto d = std::make_unique<platform::desktop::desktop_double>();
    desktop = d.get();
    platform::desktop::install(std::move(d));
  }
  void TearDown() override {
    platform::desktop::install(nullptr);
    qel_test::skinned_ui::TearDown();
  }

  // The scripted chooser's next answer: that file, chosen.
  void choose_next(const fs::path& file) {
    platform::desktop::chosen_files answer;
    answer.cancelled = false;
    answer.paths.push_back(file);
    desktop->answer_files(answer);
  }

  wxWindow* shown(const CMainFrame& frame, const wchar_t* name) const {
    return presenter->native(platform::skin::GetPluginByName(frame.handle(), name));
  }
  // A button of the upload editor, while it is open.
  wxWindow* editor_button(CMainFrame& frame, const wchar_t* name) const {
    const VideoEdit& editor = frame.upload_editor();
    return editor.handle() ? presenter->native(platform::skin::GetPluginByName(editor.handle(), name)) : nullptr;
  }

  // The user's way to the chooser: a real click on the upload centre's tab,
  // then one on its choose-files button.
  void open_chooser(qel_test::gui_script& script, const CMainFrame& frame) const {
    wxWindow* native = wx_backend::native(frame.handle());
    wxWindow* upload_tab = shown(frame, L"checkbox_shangchuanzhongxin");
    wxWindow* choose = shown(frame, L"shangchuanzhongxin_xuanzebendiwenjian");
    ASSERT_TRUE(upload_tab && choose);
    script.when([=] { return qel_test::on_screen(native) && clickable(upload_tab); },
                [=] { qel_test::click_on(upload_tab); })
        .when([=] { return clickable(choose); }, [=] { qel_test::click_on(choose); });
  }

  fakesite::web_api api;
  fakesite::transfer_site site;
  platform::desktop::desktop_double* desktop = nullptr;
};

TEST_F(UploadCentreGui, TheChooseFilesButtonOpensTheEditorAndOkAddsTheUploadRow) {
  ASSERT_TRUE(use_skin(fs::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml"));
  {
    const fs::path file = qel_test::fresh_dir("Videos") / "Holiday.MP4";
    qel_test::write_file(file, fakesite::pattern(3 * 1048576));
    choose_next(file);

    CMainFrame frame;
    ASSERT_TRUE(frame.create());
    ASSERT_TRUE(qel_test::sign_in(frame, api));

    wxWindow* native = wx_backend::native(frame.handle());
    auto named = [&](const wchar_t* name) { return platform::skin::GetPluginByName(frame.handle(), name); };
    VideoEdit& editor = frame.upload_editor();
    auto editor_ok = [&] { return editor_button(frame, L"bianji_ok"); };
    const control running = frame.controls().leak_listboxex;
    auto row_box = [&]() -> wxWindow* {
      const control row = running.first_child().next_sibling();
      return row && platform::skin::Plugin_IsVisible(row) != 0
                 ? presenter->native(qel::transfer_selection::check_box(row))
                 : nullptr;
    };

    qel_test::gui_script script;
    open_chooser(script, frame);
    script.when([&] { return qel_test::on_screen(wx_backend::native(editor.handle())) && clickable(editor_ok()); },
                [] {})
        .then(600,
              [&] {
                EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(editor.handle()), QEL_SCREENSHOT_DIR,
                                                      "upload_centre_editor"));
              })
        .then(200, [&] { qel_test::click_on(editor_ok()); })
        // The row's box ticked: the running upload may be paused or deleted.
        .when([&] { return clickable(row_box()); }, [&] { qel_test::click_on(row_box()); })
        .when([&] { return named(L"shangchuanzhongxin_zhanting").props().enabled; }, [] {})
        .then(300,
              [&] {
                EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "upload_centre_rows"));
                app().quit(0);
              });
    script.start();
    app().run();

    ASSERT_EQ(1u, desktop->file_choosers().size());
    ASSERT_EQ(1u, frame.upload_records_list().size());
    const qel::view::meta& record = *frame.upload_records_list().front();
    EXPECT_EQ(platform::from_path(file), record.file_path);
    EXPECT_EQ(L"holiday", record.title);
    const control row = CMainFrame::FindRow(running, record.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(L"Holiday.MP4", row.first_child().next_sibling().text());
    EXPECT_EQ(2, editor.result);
    EXPECT_TRUE(named(L"shangchuanzhongxin_zhanting").props().enabled);
    EXPECT_TRUE(named(L"shangchuanzhongxin_shanchu").props().enabled);
    EXPECT_FALSE(named(L"shangchuanzhongxin_kaishi").props().enabled);
    frame.destroy();
  }
  drop_skin();
}

// The chooser opens in the user's videos folder at first and, once a file
// was chosen from another folder (the editor then cancelled), in that
// folder: two real clicks on the choose-files button.
TEST_F(UploadCentreGui, TheChooserStartsInTheVideosFolderThenInTheLastFolderChosenFrom) {
  ASSERT_TRUE(use_skin(fs::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml"));
  const fs::path videos = qel_test::fresh_dir("MyVideos");
  ASSERT_EQ(0, setenv("XDG_VIDEOS_DIR", videos.string().c_str(), 1));
  const fs::path elsewhere = qel_test::fresh_dir("Elsewhere");
  qel_test::write_file(elsewhere / "Holiday.MP4", "x");
  {
    choose_next(elsewhere / "Holiday.MP4");
    desktop->answer_files(platform::desktop::chosen_files{});  // cancelled

    CMainFrame frame;
    ASSERT_TRUE(frame.create());
    ASSERT_TRUE(qel_test::sign_in(frame, api));
    wxWindow* choose = shown(frame, L"shangchuanzhongxin_xuanzebendiwenjian");
    VideoEdit& editor = frame.upload_editor();
    auto editor_cancel = [&] { return editor_button(frame, L"bianji_cancel"); };

    qel_test::gui_script script;
    open_chooser(script, frame);
    script.when([&] { return qel_test::on_screen(wx_backend::native(editor.handle())) && clickable(editor_cancel()); },
                [&] { qel_test::click_on(editor_cancel()); })
        .when([&] { return !editor.handle() && clickable(choose); }, [&] { qel_test::click_on(choose); })
        .when([&] { return desktop->file_choosers().size() == 2; }, [&] { app().quit(0); });
    script.start();
    app().run();

    ASSERT_EQ(2u, desktop->file_choosers().size());
    EXPECT_EQ(videos, desktop->file_choosers()[0].request.start_folder);
    EXPECT_EQ(elsewhere, desktop->file_choosers()[1].request.start_folder);
    frame.destroy();
  }
  unsetenv("XDG_VIDEOS_DIR");
  drop_skin();
}

// The n-th child of a row (0: its state mark).
control child(control row, int n) {
  control c = row.first_child();
  for (int i = 0; i < n && c; ++i) c = c.next_sibling();
  return c;
}

// "hh:mm:ss".
bool is_time(const std::wstring& text) {
  if (text.size() != 8 || text[2] != L':' || text[5] != L':') return false;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7})
    if (!std::iswdigit(text[i])) return false;
  return true;
}

TEST_F(UploadCentreGui, AnUploadUnderWayShowsItsSpeedAndTimeLeft) {
  ASSERT_TRUE(use_skin(fs::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml"));
  // The part streams for about five seconds; its answer is then held.
  site.http().pace_reading(4096, std::chrono::milliseconds(250));  // 16 KB/s
  {
    const fs::path file = qel_test::fresh_dir("Videos") / "Slow.mp4";
    qel_test::write_file(file, fakesite::pattern(80000));
    choose_next(file);

    CMainFrame frame;
    ASSERT_TRUE(frame.create());
    ASSERT_TRUE(qel_test::sign_in(frame, api));

    wxWindow* native = wx_backend::native(frame.handle());
    VideoEdit& editor = frame.upload_editor();
    auto editor_ok = [&] { return editor_button(frame, L"bianji_ok"); };
    const control running = frame.controls().leak_listboxex;
    auto row = [&] { return running.first_child().next_sibling(); };
    // What the screen shows: the row's speed and time left, the status line.
    auto label = [&](control c) {
      wxWindow* w = c ? presenter->native(c) : nullptr;
      return w ? w->GetLabel().ToStdWstring() : std::wstring();
    };
    auto speed = [&] { return label(child(row(), 3)); };
    auto left = [&] { return label(child(row(), 4)); };
    auto status_line = [&] { return label(frame.controls().static_downloadnum); };
    auto moving = [&] {
      const std::wstring s = speed();
      return s != L"0KB/s" && s != L"0kb/s" && s.size() > 4 && s.compare(s.size() - 4, 4, L"kb/s") == 0 &&
             is_time(left()) && status_line().find(L"上传速率：" + s) != std::wstring::npos;
    };

    // What the screen showed while the part streamed: it streams a few
    // seconds only, which a loaded machine may have used up by a later look.
    bool was_moving = false;
    std::wstring seen_speed, seen_left, seen_status_line;
    qel_test::gui_script script;
    open_chooser(script, frame);
    script.when([&] { return qel_test::on_screen(wx_backend::native(editor.handle())) && clickable(editor_ok()); },
                [] {})
        .then(300, [&] { qel_test::click_on(editor_ok()); })
        .when([&] { return row() && platform::skin::Plugin_IsVisible(row()) != 0; }, [] {})
        .when(
            [&] {
              seen_speed = speed();
              seen_left = left();
              seen_status_line = status_line();
              return was_moving = moving();
            },
            [] {})
        .then(300,
              [&] {
                EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "upload_centre_progress"));
                app().quit(0);
              });
    script.start();
    app().run();

    EXPECT_TRUE(was_moving) << "speed " << qel::wide_to_utf8(seen_speed) << ", left " << qel::wide_to_utf8(seen_left)
                            << ", status line " << qel::wide_to_utf8(seen_status_line);
    EXPECT_EQ(L"state_upload", row().first_child().props().style);
    frame.destroy();
  }
  drop_skin();
}

}  // namespace
