// The main frame headless on the program's (Chinese) skin against the local
// site, for the tests of its transfer and my-videos lists: a frame whose
// balloons are recorded and whose message handler the test may call.
//
// Thread safety: the test's thread is the UI thread.
#pragma once

#include "client/controllers/user.h"
#include "client/core/files.h"
#include "client/records/transfer_records.h"
#include "client/ui/app_skin.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/prompt_dialog.h"
#include "platform/folders/folders.h"
#include "platform/movie/fake_movie_host.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/message.h"
#include "tests/controllers/content_site.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qel_test {

class recording_main_frame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  using CMainFrame::on_message;
  // The frame's user, as a sign-in would fill it.
  qel::user& user_object() { return *user_; }

  void ShowBalloon(const std::wstring& title, const std::wstring& text) override {
    balloons.emplace_back(title, text);
  }

  std::vector<std::pair<std::wstring, std::wstring>> balloons;
};

class transfer_frame : public content_site {
 protected:
  void SetUp() override {
    namespace fs = boost::filesystem;
    fs::remove(platform::to_path(qel::app_data_folder()) / "config.xml");
    skin = platform::skin::LoadStyleW(
        platform::from_path(fs::path(QEL_PROGRAM_SKINS) / skin_folder / "config.xml").c_str());
    ASSERT_NE(0u, skin);
    qel::set_app_skin(skin);
    parts.make_movie_host = [](platform::web::web_view*) {
      return std::make_unique<platform::movie::fake_movie_host>();
    };
    parts.end_process = [](int) {};
    frame = std::make_unique<recording_main_frame>(parts);
    ASSERT_TRUE(frame->create());
    backend->pump();
  }
  void TearDown() override {
    // Its threads end before the frame goes, as the program's do.
    if (frame) frame->StopWorkers();
    frame.reset();
    qel::set_app_skin(0);
    if (skin) platform::skin::ReleaseStyle(skin);
    content_site::TearDown();
  }

  // Pumps the frame's messages with its timers following the real clock, as
  // the program's do, until done() holds; false after thirty seconds.
  bool pump_in_time_until(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
      backend->pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      backend->advance(50);
    }
    return false;
  }

  // The management page shown (its main tab is another part's) with the
  // page of that tab.
  void show_page(const wchar_t* tab) {
    platform::skin::Plugin_SetVisible(named(L"tab_jinchaituijian_tabpage_layout"), 0);
    platform::skin::Plugin_SetVisible(named(L"tab_shipingguanli_tabpage_layout"), 1);
    platform::skin::select_tab(named(tab));
    backend->pump();
  }

  // Pumps the frame's messages until done holds, at most 30 s.
  bool pump_until(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      backend->pump();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Answers the next modal dialog as a prompt: its text joins `prompts`,
  // then `meanwhile` runs, then OK or Cancel.
  void answer_prompt(bool ok = true, std::function<void()> meanwhile = nullptr) {
    backend->push_modal_answer([this, ok, meanwhile](platform::ui::dialog& d) {
      prompts.push_back(dynamic_cast<CPromptDialog&>(d).box().text());
      if (meanwhile) meanwhile();
      d.end_dialog(ok ? platform::ui::IDOK : platform::ui::IDCANCEL);
    });
  }

  platform::skin::control named(const wchar_t* name) const {
    return platform::skin::GetPluginByName(frame->handle(), name);
  }
  const CMainFrame::bound_controls& ctl() const { return frame->controls(); }

  // The rows of a list (its children after the template), by name.
  static std::vector<std::wstring> rows_of(platform::skin::control list) {
    std::vector<std::wstring> names;
    for (auto row = list.first_child().next_sibling(); row; row = row.next_sibling()) names.push_back(row.name());
    return names;
  }
  // The row's children's texts, in order.
  static std::vector<std::wstring> texts_of(platform::skin::control row) {
    std::vector<std::wstring> texts;
    for (auto c = row.first_child(); c; c = c.next_sibling()) texts.push_back(c.text());
    return texts;
  }

  // A download the frame knows as running: its record and its row.
  platform::skin::control running_download(const std::wstring& id, const std::wstring& title, int state = 2) {
    auto record = std::make_shared<qel::view::down_video>();
    record->id = id;
    record->title = title;
    record->state = state;
    frame->downloading_records().push_back(record);
    qel::task_row row;
    row.id = id;
    row.title = title;
    row.state = state;
    row.file_name = L"/videos";
    row.data = reinterpret_cast<std::uintptr_t>(record.get());
    return frame->AddDownloadingRow(row);
  }
  platform::skin::control running_upload(const std::wstring& id, const std::wstring& title, int state = 2) {
    auto record = std::make_shared<qel::view::meta>();
    record->id = id;
    record->title = title;
    record->status = state;
    frame->upload_records_list().push_back(record);
    qel::task_row row;
    row.id = id;
    row.file_name = title + L".avi";
    row.size = L"3.00M";
    row.speed = L"0KB/s";
    row.state = state;
    row.data = reinterpret_cast<std::uintptr_t>(record.get());
    return frame->AddUploadingRow(row);
  }

  // Runs the frame's handler of the message at once; its result.
  platform::ui::LRESULT handle(platform::ui::message m) { return frame->on_message(m); }

  // The program's skin the frame is shown in (a test of the English window
  // sets "Skin_EN" with the English texts before SetUp).
  const char* skin_folder = "VelmoraSkin";
  platform::ui::headless_backend* backend = new platform::ui::headless_backend;
  platform::ui::application app{std::unique_ptr<platform::ui::backend>(backend)};
  platform::skin::skin_handle skin = 0;
  qel::frame_parts parts;
  std::unique_ptr<recording_main_frame> frame;
  std::vector<std::wstring> prompts;  // the texts answer_prompt answered
};

}  // namespace qel_test
