// The main frame headless against a site that stalls (takes requests and
// never answers): a call that holds the UI thread gives it back with the
// failure told and the wait cursor shown meanwhile, and leaving ends at once
// with a page request and two transfers under way, their tasks kept for the
// next start. The synchronous calls wait briefly here (frame_parts'
// sync_limits); their own limits are the web-API client's tests'.
#include "client/core/files.h"
#include "client/core/text.h"
#include "client/ui/dialogs/video_edit.h"
#include "platform/folders/folders.h"
#include "tests/fakesite/raw_server.h"
#include "tests/fakesite/transfer_site.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/frame/transfer_frame_fixture.h"

#include <boost/filesystem/operations.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

namespace {

namespace fs = boost::filesystem;
using fakesite::web_api;
using clock_type = std::chrono::steady_clock;

fakesite::reply stalled() {
  fakesite::reply r = fakesite::reply::text("late");
  r.delay = std::chrono::hours(1);
  return r;
}

class StalledSite : public qel_test::transfer_frame {
 protected:
  StalledSite() {
    // Uploads go to a server that reads each request and keeps silent.
    silent.add_script({fakesite::read_request(), fakesite::hold()});
    std::string table = api.urlconfig();
    const std::string open = "<upmeta><url>";
    const std::size_t from = table.find(open) + open.size();
    table.replace(from, table.find("</url>", from) - from, silent.url("/upload/request"));
    qel_test::write_file("urlconfig.xml", table);
  }
  void SetUp() override {
    // The start page's list is asked for and never comes.
    api.http().on("POST", web_api::recommend_path, stalled());
    parts.sync_limits.connect_ms = 300;
    parts.sync_limits.send_ms = 300;
    parts.sync_limits.receive_ms = 300;
    transfer_frame::SetUp();
  }

  void sign_in() {
    frame->user_object().username = L"ann";
    frame->user_object().access_token = L"token";
    frame->OnSignedIn();
    backend->pump();
  }

  // Runs the call on this (the UI) thread while another one watches for the
  // wait cursor; whether it was shown during the call.
  bool cursor_shown_during(const std::function<void()>& call) {
    std::atomic<bool> done{false};
    std::future<bool> seen = std::async(std::launch::async, [&] {
      while (!done) {
        if (backend->wait_cursor_shown()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return false;
    });
    call();
    done = true;
    return seen.get();
  }

  static std::string history(const wchar_t* name) {
    return qel_test::slurp(platform::to_path(qel::app_data_folder()) / platform::to_path(name));
  }

  fakesite::raw_server silent;
};

// The title query of a link's download on a stalled site: the row comes
// without a title, the failure is told, the wait cursor showed meanwhile and
// is gone afterwards.
TEST_F(StalledSite, ATitleQueryGivesTheWindowBackWithItsFailureTold) {
  api.http().on("POST", web_api::down_info_path, stalled());
  sign_in();
  const std::size_t balloons = frame->balloons.size();
  EXPECT_TRUE(cursor_shown_during([&] { frame->AddDownloadByUuid(L"0123abcd-4567-89ab-cdef-0123456789ab"); }));
  EXPECT_FALSE(backend->wait_cursor_shown());
  const qel::view::down_video* record = frame->FindDownloadingRecord(L"0123abcd-4567-89ab-cdef-0123456789ab");
  ASSERT_NE(nullptr, record);
  EXPECT_TRUE(record->title.empty());
  EXPECT_TRUE(pump_until([&] { return frame->balloons.size() > balloons; })) << "the failure is not told";
}

// A sign-in on the stalled site: the dialog stays open with its message,
// the wait cursor showed while it waited.
TEST_F(StalledSite, ASignInGivesTheDialogBackWithItsMessage) {
  api.https().on("POST", web_api::token_path, stalled());
  std::wstring message;
  bool cursor = false;
  backend->push_modal_answer([&](platform::ui::dialog& d) {
    platform::skin::edit_text(platform::skin::GetPluginByName(d.handle(), L"edit_name"), L"ann");
    platform::skin::edit_text(platform::skin::GetPluginByName(d.handle(), L"edit_password"), L"secret");
    cursor = cursor_shown_during(
        [&] { platform::skin::click(platform::skin::GetPluginByName(d.handle(), L"button_denglu")); });
    message = platform::skin::GetPluginByName(d.handle(), L"static_loginfo").text();
    EXPECT_FALSE(d.ended());
    backend->escape(d);
  });
  platform::skin::raise_event(named(L"btn_login"), platform::skin::clicked);
  EXPECT_TRUE(cursor);
  EXPECT_FALSE(backend->wait_cursor_shown());
  EXPECT_EQ(L"登录失败，请重试", message);
  EXPECT_FALSE(frame->signed_in());
}

// Leaving while the site keeps silent on a page request, a download's
// addresses and an upload's request: the frame closes and its workers end
// within 2 s, and the engines' task files still hold both transfers.
TEST_F(StalledSite, LeavingEndsAtOnceWhateverHangs) {
  api.http().on("GET", fakesite::transfer_site::page_address_path, stalled());
  sign_in();
  const std::wstring download = L"0123abcd-4567-89ab-cdef-0123456789ab";
  frame->AddDownloadByUuid(download);
  const fs::path file = qel_test::fresh_dir("Videos") / "clip.mp4";
  qel_test::write_file(file, std::string(300000, 'v'));
  Info info;
  info.path = info.local_path = platform::from_path(file);
  info.title = L"Clip";
  VideoEdit::entry_map entries;
  entries.emplace(info.path, info);
  frame->AddUploads(entries);
  const std::wstring upload = frame->upload_records_list().at(0)->id;
  ASSERT_TRUE(pump_until([&] {
    return !api.received(web_api::recommend_path).empty() &&
           !api.received(fakesite::transfer_site::page_address_path).empty() && silent.connections() > 0;
  })) << "not everything is under way";

  const clock_type::time_point began = clock_type::now();
  frame->ExitClient();
  EXPECT_EQ(0u, frame->handle());
  frame->StopWorkers();  // as the program does once its loop ended
  EXPECT_LT(clock_type::now() - began, std::chrono::seconds(2));
  EXPECT_NE(std::string::npos, history(L"x").find(qel::wide_to_utf8(download)));
  EXPECT_NE(std::string::npos, history(L"w").find(qel::wide_to_utf8(upload)));
}

}  // namespace
