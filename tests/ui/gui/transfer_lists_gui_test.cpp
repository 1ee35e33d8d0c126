// The main frame's transfer lists on a real display, in each skin: running
// downloads in three states with their progress, a finished download, two
// uploads and the status line, shown by real clicks on the page tabs; a
// screenshot of each page goes to the screenshot folder.
#include "client/core/ui_text.h"
#include "client/records/transfer_records.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/views/frame_messages.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/fakesite/web_api.h"
#include "tests/ui/gui/frame_setup.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/program_folder.h"
#include "tests/ui/gui/skinned_ui.h"

#include <boost/filesystem/operations.hpp>
#include <wx/window.h>

#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;

// On the screen where wxWidgets put it: a click there hits it.
bool clickable(wxWindow* w) { return qel_test::on_screen(w) && qel_test::placed(w); }

// Fills a real main frame with made-up transfers, walks its pages with real clicks and checks the
// rows once the event loop has ended. No transfer runs here: states, speeds and counts are set by
// hand in fill().
class TransferListsGui : public qel_test::skinned_ui {
 protected:
  void SetUp() override {
    qel_test::skinned_ui::SetUp();
    // Done before the test body, so the program folder is in place by the time run_skin() creates
    // a frame.
    qel_test::enter_program_folder(api);
  }

  // The quality text is read from ui_text at each call, so rows built after a change of language
  // take the text current then.
  static qel::task_row row_of(const std::wstring& id, const std::wstring& title, int state) {
    qel::task_row row = qel_test::transfer_row(id, title, state);
    row.quality = qel::ui_text[57];
    return row;
  }

  // Fills the lists as the views would, through the frame's posts.
  static void fill(CMainFrame& frame) {
    // titles and states run in parallel: row d0 gets state 2, d1 state 3 and d2 state 4. The row
    // carries only a raw pointer to its record in data; the shared_ptr pushed into the frame's
    // list keeps that record alive after the loop's own pointer goes, so the push must stay.
    const wchar_t* titles[] = {L"Mountain river", L"City at night", L"Harbour morning"};
    const int states[] = {2, 3, 4};
    for (int i = 0; i < 3; ++i) {
      auto record = std::make_shared<qel::view::down_video>();
      record->id = L"d" + std::to_wstring(i);
      record->state = states[i];
      frame.downloading_records().push_back(record);
      qel::task_row row = row_of(record->id, titles[i], states[i]);
      row.data = reinterpret_cast<std::uintptr_t>(record.get());
      frame.AddDownloadingRow(row);
    }
    // This update names D0 while the record and its row carry d0, so the ids differ in case. Its
    // speed is the text looked for in the status line at the end of run_skin().
    auto progress = std::make_unique<qel::task_row>();
    progress->id = L"D0";
    progress->state = 2;
    progress->speed = L"356kb/s";
    progress->remaining = L"00:04:12";
    frame.post(qel::UM_DOWNLOAD_UPDATE, 0, std::move(progress));

    // d9 starts as a row of the downloading list; the posted row with the same id and state 0 then
    // has to move it to the finished list. Both halves are checked after the loop: gone from the
    // one, present in the other.
    auto done = std::make_shared<qel::view::down_video>();
    done->id = L"d9";
    done->state = 2;
    frame.downloading_records().push_back(done);
    frame.AddDownloadingRow(row_of(L"d9", L"Finished film", 2));
    auto finished = std::make_unique<qel::task_row>(row_of(L"d9", L"Finished film", 0));
    finished->file_name = L"d9.mp4";
    finished->format = L"mp4";
    frame.post(qel::UM_DOWNLOAD_ROW, 0, std::move(finished));

    for (int i = 0; i < 2; ++i) {
      auto record = std::make_shared<qel::view::meta>();
      record->id = L"u" + std::to_wstring(i);
      record->status = i == 0 ? 2 : 1;
      frame.upload_records_list().push_back(record);
      qel::task_row row = row_of(record->id, i == 0 ? L"holiday.avi" : L"birthday.mp4", record->status);
      row.data = reinterpret_cast<std::uintptr_t>(record.get());
      frame.AddUploadingRow(row);
    }
    // Only u0, the upload with status 2, gets progress; u1 has status 1 and stays as it was added.
    auto up = std::make_unique<qel::task_row>();
    up->id = L"u0";
    up->state = 2;
    up->speed = L"88kb/s";
    up->remaining = L"00:10:03";
    frame.post(qel::UM_UPLOAD_UPDATE, 0, std::move(up));
    // The counts are set directly, one for d0 and one for u0, the transfers given a speed above.
    frame.running_downloads = 1;
    frame.running_uploads = 1;
    // Posted after the updates instead of called at once, so the status text is made when their
    // speeds have arrived.
    frame.post_call([](qel::view_frame& f) { f.UpdateStatusText(); });
  }

  // A failed ASSERT here leaves only this function, not the test; the drop_skin() at its end is
  // then skipped and TearDown() releases the skin.
  void run_skin(const std::string& skin_name) {
    ASSERT_TRUE(use_skin(fs::path(QEL_PROGRAM_SKINS) / skin_name / "config.xml"));
    {
      // The inner scope ends the frame's life before drop_skin() releases the skin its controls
      // were built from.
      qel::frame_parts parts;
      parts.make_screen_saver = qel_test::saver_double(platform::desktop::saver_state::not_enabled, &saver_asked);
      CMainFrame frame(parts);
      ASSERT_TRUE(frame.create());
      wxWindow* native = platform::ui::wx_backend::native(frame.handle());
      auto named = [&](const wchar_t* name) { return platform::skin::GetPluginByName(frame.handle(), name); };
      // The management page (its main tab is another part's): shown here.
      platform::skin::Plugin_SetVisible(named(L"tab_jinchaituijian_tabpage_layout"), 0);
      // The tabs clicked below lie on this page, and clickable() needs them on the screen.
      platform::skin::Plugin_SetVisible(named(L"tab_shipingguanli_tabpage_layout"), 1);
      fill(frame);
      wxWindow* downloads_tab = presenter->native(named(L"tab_wodexiazai"));
      wxWindow* finished_tab = presenter->native(named(L"tab_wodexiazai_yixiazai_child"));
      wxWindow* uploads_tab = presenter->native(named(L"tab_shangchuanzhongxin"));
      ASSERT_TRUE(downloads_tab && finished_tab && uploads_tab);
      const control downloading = frame.controls().xiazaizhong_listboxex;

      qel_test::gui_script script;
      // Each step waits for the list that the previous click should have brought up, and for the
      // next tab to be clickable. A screenshot is therefore taken only when its page is showing.
      script.when([&] { return qel_test::on_screen(native) && clickable(downloads_tab); },
                  [&] { qel_test::click_on(downloads_tab); })
          .when([&] { return platform::skin::Plugin_IsVisible(downloading) != 0 && clickable(finished_tab); },
                [&] {
                  EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "downloading_" + skin_name));
                  qel_test::click_on(finished_tab);
                })
          .when([&] {
                  return platform::skin::Plugin_IsVisible(frame.controls().yixiazai_listboxex) != 0 &&
                         clickable(uploads_tab);
                },
                [&] {
                  EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "downloaded_" + skin_name));
                  qel_test::click_on(uploads_tab);
                })
          .when([&] { return platform::skin::Plugin_IsVisible(frame.controls().leak_listboxex) != 0; },
                [&] {
                  EXPECT_TRUE(qel_test::save_screenshot(native, QEL_SCREENSHOT_DIR, "uploading_" + skin_name));
                  app().quit(0);
                });
      // run() returns when the last step calls quit(0), so the checks below see the frame after
      // the posts and clicks.
      script.start();
      app().run();

      // Three running downloads in their states, the finished one moved.
      ASSERT_TRUE(CMainFrame::FindRow(downloading, L"d0"));
      // The marks follow the states from fill(): 2 gives state_upload, for a download too, 3 gives
      // state_pause and 4 gives state_fail.
      EXPECT_EQ(L"state_upload", CMainFrame::FindRow(downloading, L"d0").first_child().props().style);
      EXPECT_EQ(L"state_pause", CMainFrame::FindRow(downloading, L"d1").first_child().props().style);
      EXPECT_EQ(L"state_fail", CMainFrame::FindRow(downloading, L"d2").first_child().props().style);
      EXPECT_FALSE(CMainFrame::FindRow(downloading, L"d9"));
      EXPECT_TRUE(CMainFrame::FindRow(frame.controls().yixiazai_listboxex, L"d9"));
      EXPECT_TRUE(CMainFrame::FindRow(frame.controls().leak_listboxex, L"u1"));
      EXPECT_NE(std::wstring::npos, frame.controls().static_downloadnum.text().find(L"356kb/s"));
      // Comes after the last check, since those read the frame's controls.
      frame.destroy();
    }
    drop_skin();
  }

  fakesite::web_api api;
  // The screen saver double holds a pointer to this, so it is a member and outlives each frame.
  std::vector<std::string> saver_asked;
};

// The order matters: nothing here switches the texts back, so the English run has to come second.
TEST_F(TransferListsGui, EachSkinShowsTheTransferRowsAndTheStatusLine) {
  run_skin("VelmoraSkin");
  qel::use_english_texts();
  run_skin("Skin_EN");
}

}  // namespace
