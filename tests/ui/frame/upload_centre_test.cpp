// The main frame's upload centre headless on the program's skin: the real
// upload controller with its engine (libtarvex.so) against the local
// transfer site, a user signed in at the local web API, the editor answered
// through the scripted file chooser and the headless modal answers.
#include "client/controllers/config_controler.h"
#include "client/controllers/user.h"
#include "client/core/text.h"
#include "client/transfer/upload_list.h"
#include "client/ui/views/frame_messages.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/prompt_dialog.h"
#include "platform/desktop/desktop_double.h"
#include "platform/files/replace_file.h"
#include "tests/fakesite/transfer_site.h"
#include "tests/support/client_checks.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/frame/transfer_frame_fixture.h"

#include <boost/filesystem/operations.hpp>
#include <boost/locale/encoding_utf.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;

class UploadCentre : public qel_test::transfer_frame {
 protected:
  UploadCentre() {
    // The upload controller's engine reads its addresses when the frame
    // makes it: the transfer site takes the uploads and their descriptive
    // data, and the web API's host answers the MD5 check from it.
    qel_test::write_file("urlconfig.xml", site.with_upload_address(api.urlconfig()));
    site.answer_md5_check_on(api.http());
  }
  void SetUp() override {
    auto d = std::make_unique<platform::desktop::desktop_double>();
    desktop = d.get();
    platform::desktop::install(std::move(d));
    transfer_frame::SetUp();
    files = qel_test::fresh_dir("Videos");
  }
  void TearDown() override {
    transfer_frame::TearDown();
    platform::desktop::install(nullptr);
  }

  void sign_in() {
    auto& user = const_cast<qel::user&>(frame->signed_in_user());
    const fakesite::account a = api.current_account();
    user.username = wide(a.username);
    user.password = wide(a.password);
    ASSERT_TRUE(user.login());
    frame->OnSignedIn();
    backend->pump();
  }
  // The upload centre's page on screen, as the user opens it.
  void open_upload_centre() {
    platform::skin::click(named(L"checkbox_shangchuanzhongxin"));
    backend->pump();
  }
  void open_finished_uploads() {
    platform::skin::select_tab(named(L"tab_shangchuanzhongxin_yishangchuan_child"));
    backend->pump();
  }

  // A file of `bytes` bytes in the videos folder; its path.
  std::wstring video(const std::string& name, std::size_t bytes) {
    const fs::path file = files / name;
    qel_test::write_file(file, fakesite::pattern(bytes) + name);
    return platform::from_path(file);
  }
  // An editor entry for the file as the editor makes it.
  static Info entry(const std::wstring& file, const std::wstring& title) {
    Info info;
    info.path = file;
    info.local_path = file;
    info.title = title;
    info.description = L"说明 " + title;
    info.tags = L"tag";
    info.category_id = 7;
    info.category_key = L"7";
    return info;
  }

  // Pumps the frame's messages until done holds, at most 20 s.
  bool pump_until(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      backend->pump();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // The row's check box clicked as the user does.
  static void tick(control row) {
    platform::skin::click(qel::list_items::find_prefixed(row, L"shangchuanzhongxin_checkbox_"));
  }
  // The next prompt keeps its text and is answered with OK or Cancel.
  void answer_prompt(bool ok) {
    backend->push_modal_answer([this, ok](platform::ui::dialog& d) {
      auto* prompt = dynamic_cast<CPromptDialog*>(&d);
      prompts.push_back(prompt ? prompt->box().text() : L"(no prompt)");
      d.end_dialog(ok ? platform::ui::IDOK : platform::ui::IDCANCEL);
    });
  }

  std::vector<std::wstring> upload_ids() const {
    std::vector<std::wstring> ids;
    for (const auto& r : frame->upload_records_list()) ids.push_back(r->id);
    return ids;
  }
  std::string upload_list() const {
    return qel_test::slurp(qel::upload_list_file(wide(api.current_account().display_name)));
  }
  void set_max_uploads(int count) {
    frame->settings()->maxupcount = count;
    frame->settings()->Save();
  }

  fakesite::transfer_site site;
  platform::desktop::desktop_double* desktop = nullptr;
  fs::path files;
  std::vector<std::wstring> prompts;
};

TEST_F(UploadCentre, AddedFilesShowTheirRowsAtOnceThenAllUpload) {
  sign_in();
  VideoEdit::entry_map entries;
  const std::wstring a = video("a.mp4", 524288 - 5), b = video("b.mkv", 1048576 - 5),
                     c = video("c.avi", 1310720 - 5);
  for (const auto& [file, title] : {std::pair{a, L"甲"}, std::pair{b, L"乙"}, std::pair{c, L"丙"}})
    entries.emplace(file, entry(file, title));

  frame->AddUploads(entries);
  // Before any message of the engine is handled.
  const std::vector<std::wstring> ids = upload_ids();
  ASSERT_EQ(3u, ids.size());
  EXPECT_EQ(ids, rows_of(ctl().leak_listboxex));
  const char* const sizes[] = {"0.50M", "1.00M", "1.25M"};
  const std::wstring names[] = {L"a.mp4", L"b.mkv", L"c.avi"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(32u, ids[i].size());
    const control row = frame->FindRow(ctl().leak_listboxex, ids[i]);
    EXPECT_EQ(L"state_wait", row.first_child().props().style);
    const std::vector<std::wstring> texts = texts_of(row);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(names[i], texts[1]);
    EXPECT_EQ(wide(sizes[i]), texts[2]);
    EXPECT_EQ(L"0KB/s", texts[3]);
    EXPECT_EQ(1, frame->FindUploadRecord(ids[i])->status);
  }

  // All three reach the site and end as finished rows and in upload.xml.
  ASSERT_TRUE(pump_until([&] { return rows_of(ctl().yishangchuan_listboxex).size() == 3; }));
  EXPECT_TRUE(rows_of(ctl().leak_listboxex).empty());
  const std::vector<fakesite::form_fields> posts = site.meta_posts();
  ASSERT_EQ(3u, posts.size());
  for (std::size_t i = 0; i < 3; ++i) {
    const auto upload = site.upload(qel::wide_to_utf8(ids[i]));
    ASSERT_TRUE(upload) << i;
    EXPECT_EQ(qel::wide_to_utf8(names[i]), upload->filename + "." + upload->ext);
    EXPECT_NE(std::string::npos, upload_list().find("<uuid>" + qel::wide_to_utf8(ids[i]) + "</uuid>"));
    EXPECT_EQ(0, frame->FindUploadRecord(ids[i])->status);
  }
  const auto first = std::find_if(posts.begin(), posts.end(), [](const fakesite::form_fields& p) {
    return std::find(p.begin(), p.end(), std::pair<std::string, std::string>("title", "甲")) != p.end();
  });
  ASSERT_NE(posts.end(), first);
  const auto field = [&](const std::string& name) {
    for (const auto& f : *first)
      if (f.first == name) return f.second;
    return std::string("<absent>");
  };
  EXPECT_EQ("说明 甲", field("description"));
  EXPECT_EQ("tag", field("tags"));
  EXPECT_EQ("7", field("category_id"));
  EXPECT_EQ("0", field("is_original"));  // reposted
}

// An upload under way: its one part streams for a few seconds into a site
// that reads slowly, then the site holds its answer. While it streams, the
// row shows the upload's speed and time left and the status line the row's
// speed; once no report has come for five seconds, the row shows 0kb/s and
// no time left, and the status line 0kb/s.
TEST_F(UploadCentre, AnUploadUnderWayShowsItsSpeedAndTimeLeftThenZeroWhenQuiet) {
  sign_in();
  open_upload_centre();
  site.http().pace_reading(4096, std::chrono::milliseconds(250));  // 16 KB/s
  site.fault_part(1, fakesite::transfer_fault::stall);             // until the test ends
  const std::wstring file = video("slow.mp4", 56000);
  VideoEdit::entry_map entries;
  entries.emplace(file, entry(file, L"slow"));
  frame->AddUploads(entries);
  const std::wstring id = upload_ids().at(0);

  // The row's speed and time left (children 3 and 4).
  const auto shown = [&] {
    const std::vector<std::wstring> texts = texts_of(frame->FindRow(ctl().leak_listboxex, id));
    return texts.size() > 4 ? std::pair{texts[3], texts[4]} : std::pair{std::wstring(), std::wstring()};
  };
  const auto status_line = [&] { return ctl().static_downloadnum.text(); };
  const auto has = [](const std::wstring& text, const std::wstring& part) {
    return text.find(part) != std::wstring::npos;
  };

  std::wstring speed, left;
  ASSERT_TRUE(pump_in_time_until([&] {
    std::tie(speed, left) = shown();
    return speed != L"0KB/s" && speed != L"0kb/s" && has(speed, L"kb/s");
  })) << "the row kept " << qel::wide_to_utf8(shown().first);
  EXPECT_EQ(8u, left.size()) << qel::wide_to_utf8(left);
  EXPECT_NE(L"--:--:--", left);
  EXPECT_TRUE(has(status_line(), L"上传速率：" + speed)) << qel::wide_to_utf8(status_line());
  EXPECT_EQ(L"state_upload", frame->FindRow(ctl().leak_listboxex, id).first_child().props().style);

  ASSERT_TRUE(pump_in_time_until([&] { return shown().first == L"0kb/s"; }))
      << "the row kept " << qel::wide_to_utf8(shown().first);
  EXPECT_EQ(L"--:--:--", shown().second) << "no time left at 0kb/s";
  EXPECT_TRUE(has(status_line(), L"上传速率：0kb/s")) << qel::wide_to_utf8(status_line());
  EXPECT_EQ(L"state_upload", frame->FindRow(ctl().leak_listboxex, id).first_child().props().style)
      << "still running";
}

// An upload whose part the site refuses fails: its row turns red with
// "未知" and carries the engine's reason as its tip, and the log holds that
// reason in UTF-8 like every other line.
TEST_F(UploadCentre, AFailedUploadsRowTellsTheEnginesReason) {
  sign_in();
  site.fault_part(1, fakesite::transfer_fault::refuse);
  const std::wstring file = video("a.mp4", 70000);
  VideoEdit::entry_map entries;
  entries.emplace(file, entry(file, L"甲"));
  frame->AddUploads(entries);
  const std::wstring id = upload_ids().at(0);
  ASSERT_TRUE(pump_until([&] { return frame->FindUploadRecord(id)->status == 4; }));

  const control row = frame->FindRow(ctl().leak_listboxex, id);
  const control state = row.first_child();
  const control size = state.next_sibling().next_sibling();
  EXPECT_EQ(L"state_fail", state.props().style);
  EXPECT_EQ(L"未知", size.text());
  const std::wstring reason = row.tip();
  EXPECT_NE(std::wstring::npos, reason.find(L"文件传输失败")) << qel::wide_to_utf8(reason);
  EXPECT_NE(std::wstring::npos, reason.find(L"part refused")) << qel::wide_to_utf8(reason);
  EXPECT_EQ(reason, state.tip());
  EXPECT_EQ(reason, size.tip());

  const std::string log = qel_test::client_log();
  EXPECT_NO_THROW(boost::locale::conv::utf_to_utf<char32_t>(log, boost::locale::conv::stop)) << "not UTF-8";
  EXPECT_NE(std::string::npos, log.find("upload_view::error--->" + qel::wide_to_utf8(reason))) << log;
}

TEST_F(UploadCentre, TheChosenFileUploadsFromItsPathAsChosen) {
  sign_in();
  open_upload_centre();
  const std::wstring file = video("Holiday.MP4", 70000);
  platform::desktop::chosen_files answer;
  answer.cancelled = false;
  answer.paths.push_back(platform::to_path(file));
  desktop->answer_files(answer);
  bool shown = false;
  backend->push_modal_answer([&](platform::ui::dialog& d) {
    shown = true;
    EXPECT_EQ(&d, static_cast<platform::ui::dialog*>(&frame->upload_editor()));
    platform::skin::click(platform::skin::GetPluginByName(d.handle(), L"bianji_ok"));
  });

  EXPECT_EQ(0, platform::skin::click(named(L"shangchuanzhongxin_xuanzebendiwenjian")));
  EXPECT_TRUE(shown);
  EXPECT_EQ(2, frame->upload_editor().result);  // consumed
  const std::vector<std::wstring> ids = upload_ids();
  ASSERT_EQ(1u, ids.size());
  const qel::view::meta* record = frame->FindUploadRecord(ids[0]);
  EXPECT_EQ(file, record->file_path);
  EXPECT_EQ(L"holiday", record->title);
  EXPECT_EQ(L"holi", record->tags);

  ASSERT_TRUE(pump_until([&] { return static_cast<bool>(frame->FindRow(ctl().yishangchuan_listboxex, ids[0])); }));
  const auto upload = site.upload(qel::wide_to_utf8(ids[0]));
  ASSERT_TRUE(upload);
  EXPECT_EQ("Holiday", upload->filename);
  EXPECT_EQ("MP4", upload->ext);
  EXPECT_EQ(qel_test::slurp(platform::to_path(file)), site.assembled(qel::wide_to_utf8(ids[0])));
}

TEST_F(UploadCentre, AnErrorOfTheWordCheckGivesTheBalloonAndOne) {
  sign_in();
  open_upload_centre();
  fakesite::reply cut = fakesite::reply::text("<?xml version=\"1.0\"?>\n<root><status>ok</status></root>");
  cut.cut_after = 20;
  api.http().on("POST", fakesite::web_api::check_path, cut);
  platform::desktop::chosen_files answer;
  answer.cancelled = false;
  answer.paths.emplace_back(platform::to_path(video("clip.mp4", 1000)));
  desktop->answer_files(answer);
  backend->push_modal_answer([](platform::ui::dialog&) { ADD_FAILURE() << "a dialog was shown"; });
  const std::size_t before = desktop->balloons().size();

  EXPECT_EQ(1, platform::skin::click(named(L"shangchuanzhongxin_xuanzebendiwenjian")));
  ASSERT_EQ(before + 1, desktop->balloons().size());
  EXPECT_EQ(L"error", desktop->balloons().back().title);
  EXPECT_FALSE(desktop->balloons().back().text.empty());
  EXPECT_TRUE(upload_ids().empty());
  EXPECT_TRUE(rows_of(ctl().leak_listboxex).empty());
}

TEST_F(UploadCentre, AWaitingUploadPausedShowsPausedAtOnceAndStartedWaitsForTheSlot) {
  sign_in();
  open_upload_centre();
  set_max_uploads(1);
  // The first upload holds the one slot while the second is paused and
  // started again.
  site.set_stall_time(std::chrono::seconds(4));
  site.fault_part(1, fakesite::transfer_fault::stall, 1);
  VideoEdit::entry_map entries;
  for (const char* name : {"one.mp4", "two.mp4"}) {
    const std::wstring file = video(name, 3 * 1048576);
    entries.emplace(file, entry(file, wide(name)));
  }
  frame->AddUploads(entries);
  backend->pump();
  const std::wstring waiting = upload_ids()[1];
  const control row = frame->FindRow(ctl().leak_listboxex, waiting);
  ASSERT_EQ(1, frame->FindUploadRecord(waiting)->status);
  tick(row);
  ASSERT_EQ(1, qel::list_items::find_prefixed(row, L"shangchuanzhongxin_checkbox_").check());

  platform::skin::click(named(L"shangchuanzhongxin_zhanting"));
  EXPECT_EQ(L"state_pause", row.first_child().props().style);  // before any message is handled
  EXPECT_EQ(3, frame->FindUploadRecord(waiting)->status);

  // Started while the slot is taken: queued again, shown waiting.
  platform::skin::click(named(L"shangchuanzhongxin_kaishi"));
  EXPECT_EQ(L"state_wait", row.first_child().props().style);
  EXPECT_EQ(1, frame->FindUploadRecord(waiting)->status);
  ASSERT_TRUE(pump_until([&] { return rows_of(ctl().yishangchuan_listboxex).size() == 2; }));
  EXPECT_TRUE(site.upload(qel::wide_to_utf8(waiting)));
}

// A paused upload started again and paused before the engine reported it
// running: the pause stops it.
TEST_F(UploadCentre, PauseRightAfterStartPauses) {
  sign_in();
  open_upload_centre();
  site.set_stall_time(std::chrono::seconds(2));
  site.fault_part(1, fakesite::transfer_fault::stall, 1);
  const std::wstring file = video("paused.mp4", 3 * 1048576);
  VideoEdit::entry_map entries;
  entries.emplace(file, entry(file, L"paused"));
  frame->AddUploads(entries);
  backend->pump();  // the row shown
  const std::wstring id = upload_ids().at(0);
  const control row = frame->FindRow(ctl().leak_listboxex, id);
  tick(row);
  ASSERT_EQ(1, qel::list_items::find_prefixed(row, L"shangchuanzhongxin_checkbox_").check());
  platform::skin::click(named(L"shangchuanzhongxin_zhanting"));
  // The engine's report of the first start may come before the one of the
  // stop.
  ASSERT_TRUE(pump_until([&] { return frame->running_uploads == 0 && frame->FindUploadRecord(id)->status == 3; }));

  // Start, then pause before any report of the engine is handled.
  platform::skin::click(named(L"shangchuanzhongxin_kaishi"));
  EXPECT_EQ(1, frame->FindUploadRecord(id)->status);
  EXPECT_EQ(L"state_wait", row.first_child().props().style);
  EXPECT_EQ(1, frame->running_uploads);
  platform::skin::click(named(L"shangchuanzhongxin_zhanting"));
  EXPECT_EQ(3, frame->FindUploadRecord(id)->status);
  EXPECT_EQ(L"state_pause", row.first_child().props().style);
  EXPECT_EQ(0, frame->running_uploads) << "no stop was sent";
  EXPECT_TRUE(named(L"shangchuanzhongxin_kaishi").props().enabled);
  EXPECT_FALSE(named(L"shangchuanzhongxin_zhanting").props().enabled);

  // Started once more, it ends.
  platform::skin::click(named(L"shangchuanzhongxin_kaishi"));
  ASSERT_TRUE(pump_until([&] { return static_cast<bool>(frame->FindRow(ctl().yishangchuan_listboxex, id)); }));
  EXPECT_TRUE(prompts.empty());
}

// Signed out, choosing files asks for the sign-in first; the uploads chosen
// then run for the user signed in and stay in the lists. Nothing is added
// while nobody is signed in.
TEST_F(UploadCentre, ChoosingFilesSignedOutAsksForTheSignInFirst) {
  open_upload_centre();
  ASSERT_FALSE(frame->signed_in());
  const std::wstring file = video("later.mp4", 70000);
  platform::desktop::chosen_files answer;
  answer.cancelled = false;
  answer.paths.push_back(platform::to_path(file));
  desktop->answer_files(answer);
  const control choose = named(L"shangchuanzhongxin_xuanzebendiwenjian");

  // The sign-in left: nothing is chosen.
  backend->push_modal_answer([&](platform::ui::dialog& d) { backend->escape(d); });
  EXPECT_EQ(0, platform::skin::click(choose));
  EXPECT_FALSE(frame->signed_in());
  EXPECT_TRUE(desktop->file_choosers().empty());
  EXPECT_TRUE(upload_ids().empty());

  // Signed in there: the chooser and the editor follow.
  const fakesite::account account = api.current_account();
  backend->push_modal_answer([&](platform::ui::dialog& d) {
    platform::skin::edit_text(platform::skin::GetPluginByName(d.handle(), L"edit_name"), wide(account.username));
    platform::skin::edit_text(platform::skin::GetPluginByName(d.handle(), L"edit_password"), wide(account.password));
    platform::skin::click(platform::skin::GetPluginByName(d.handle(), L"button_denglu"));
  });
  backend->push_modal_answer(
      [](platform::ui::dialog& d) { platform::skin::click(platform::skin::GetPluginByName(d.handle(), L"bianji_ok")); });
  EXPECT_EQ(0, platform::skin::click(choose));
  EXPECT_TRUE(frame->signed_in());
  const std::vector<std::wstring> ids = upload_ids();
  ASSERT_EQ(1u, ids.size());
  EXPECT_EQ(ids, rows_of(ctl().leak_listboxex));
  ASSERT_TRUE(pump_until([&] { return static_cast<bool>(frame->FindRow(ctl().yishangchuan_listboxex, ids[0])); }));
  const auto upload = site.upload(qel::wide_to_utf8(ids[0]));
  ASSERT_TRUE(upload);
  EXPECT_EQ(account.access_token, upload->gsid);

  frame->OnSignedOut();
  VideoEdit::entry_map entries;
  entries.emplace(file, entry(file, L"later"));
  frame->AddUploads(entries);
  EXPECT_TRUE(rows_of(ctl().leak_listboxex).empty());
  EXPECT_TRUE(upload_ids().empty());
}

TEST_F(UploadCentre, TheButtonsFollowTheCheckedRows) {
  sign_in();
  open_upload_centre();
  const control waiting = running_upload(L"W", L"waiting", 1), running = running_upload(L"R", L"running", 2),
                paused = running_upload(L"P", L"paused", 3), failed = running_upload(L"F", L"failed", 4);
  backend->pump();
  struct looks {
    const wchar_t* start;
    const wchar_t* pause;
    const wchar_t* remove;
  };
  const looks off{L"uploading_kaishi", L"uploading_zhanting", L"uploading_shanchu"};
  const struct {
    const char* name;
    std::vector<control> ticked;
    looks expected;
  } cases[] = {
      {"waiting", {waiting}, {off.start, L"shangchuanzhongxin_zhanting", L"shangchuanzhongxin_shanchu"}},
      {"running", {running}, {off.start, L"shangchuanzhongxin_zhanting", L"shangchuanzhongxin_shanchu"}},
      {"paused", {paused}, {L"shangchuanzhongxin_kaishi", off.pause, L"shangchuanzhongxin_shanchu"}},
      {"failed only", {failed}, {off.start, off.pause, L"shangchuanzhongxin_shanchu"}},
      {"running and paused",
       {failed, running, paused},
       {L"shangchuanzhongxin_kaishi", L"shangchuanzhongxin_zhanting", L"shangchuanzhongxin_shanchu"}},
  };
  const control buttons[] = {named(L"shangchuanzhongxin_kaishi"), named(L"shangchuanzhongxin_zhanting"),
                             named(L"shangchuanzhongxin_shanchu")};
  auto expect_looks = [&](const looks& l) {
    const wchar_t* styles[] = {l.start, l.pause, l.remove};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(styles[i], buttons[i].props().style) << i;
      EXPECT_EQ(std::wstring(styles[i]).rfind(L"uploading_", 0) != 0, buttons[i].props().enabled) << i;
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const control row : c.ticked) tick(row);
    expect_looks(c.expected);
    for (const control row : c.ticked) tick(row);  // cleared again
    expect_looks(off);
  }

  // Select-all ticks every row; one row's box cleared clears it.
  const control select_all = named(L"shangchuanzhongxin_quanxuan_checkbox");
  platform::skin::click(select_all);
  EXPECT_EQ(4u, qel::list_items::checked(ctl().leak_listboxex, L"shangchuanzhongxin_checkbox_").size());
  expect_looks(cases[4].expected);
  tick(running);
  EXPECT_EQ(0, select_all.check());
  platform::skin::click(select_all);  // ticks all again
  platform::skin::click(select_all);  // clears all
  EXPECT_TRUE(qel::list_items::checked(ctl().leak_listboxex, L"shangchuanzhongxin_checkbox_").empty());
  expect_looks(off);

  // A box ticked while the page was away: the tab brings the buttons in step.
  qel::list_items::set_check(qel::list_items::find_prefixed(paused, L"shangchuanzhongxin_checkbox_"), 1);
  platform::skin::select_tab(named(L"tab_shangchuanzhongxin"));
  expect_looks(cases[2].expected);

  // The finished list's delete button: enabled while any row is ticked.
  auto record = std::make_shared<qel::view::meta>();
  record->id = L"DONE";
  frame->upload_records_list().push_back(record);
  qel::task_row row;
  row.id = record->id;
  row.title = L"done";
  row.data = reinterpret_cast<std::uintptr_t>(record.get());
  const control done = frame->AddUploadedRow(row);
  backend->pump();
  open_finished_uploads();
  const control remove_done = named(L"yishangchuan_shanchu");
  EXPECT_EQ(L"uploading_shanchu", remove_done.props().style);
  EXPECT_FALSE(remove_done.props().enabled);
  tick(done);
  EXPECT_EQ(L"shangchuanzhongxin_shanchu", remove_done.props().style);
  EXPECT_TRUE(remove_done.props().enabled);
  platform::skin::click(named(L"yishangchuan_quanxuan_checkbox"));  // all ticked already
  platform::skin::click(named(L"yishangchuan_quanxuan_checkbox"));  // all cleared
  EXPECT_EQ(L"uploading_shanchu", remove_done.props().style);
  EXPECT_FALSE(remove_done.props().enabled);
}

TEST_F(UploadCentre, ADeletedFinishedUploadLeavesUploadXmlButKeepsItsFile) {
  sign_in();
  open_upload_centre();
  const std::wstring file = video("kept.mp4", 40000);
  VideoEdit::entry_map entries;
  entries.emplace(file, entry(file, L"kept"));
  frame->AddUploads(entries);
  const std::wstring id = upload_ids().at(0);
  ASSERT_TRUE(pump_until([&] { return static_cast<bool>(frame->FindRow(ctl().yishangchuan_listboxex, id)); }));
  const std::string uuid = "<uuid>" + qel::wide_to_utf8(id) + "</uuid>";
  ASSERT_NE(std::string::npos, upload_list().find(uuid));
  open_finished_uploads();
  const control row = frame->FindRow(ctl().yishangchuan_listboxex, id);
  tick(row);

  answer_prompt(false);  // Cancel: nothing changes
  platform::skin::click(named(L"yishangchuan_shanchu"));
  EXPECT_TRUE(frame->FindRow(ctl().yishangchuan_listboxex, id));
  EXPECT_NE(nullptr, frame->FindUploadRecord(id));
  EXPECT_NE(std::string::npos, upload_list().find(uuid));

  answer_prompt(true);
  platform::skin::click(named(L"yishangchuan_shanchu"));
  EXPECT_EQ((std::vector<std::wstring>{L"确定要删除吗？", L"确定要删除吗？"}), prompts);
  EXPECT_FALSE(frame->FindRow(ctl().yishangchuan_listboxex, id));
  EXPECT_EQ(nullptr, frame->FindUploadRecord(id));
  EXPECT_EQ(std::string::npos, upload_list().find(uuid));
  EXPECT_TRUE(fs::exists(platform::to_path(file)));

  // Nothing checked: the button is off, and the operation only says so.
  EXPECT_FALSE(named(L"yishangchuan_shanchu").props().enabled);
  prompts.clear();
  answer_prompt(true);
  frame->DeleteUploads(true);
  EXPECT_EQ(std::vector<std::wstring>{L"请选择操作的项"}, prompts);
}

// A finished upload listed again at the next sign-in shows its size; an
// upload.xml that cannot be written keeps the row and its record, and the
// user is told.
TEST_F(UploadCentre, AFinishedListThatCannotBeWrittenKeepsItsRows) {
  sign_in();
  open_upload_centre();
  const std::wstring file = video("small.mp4", 42566 - 9);  // the name follows the bytes
  VideoEdit::entry_map entries;
  entries.emplace(file, entry(file, L"small"));
  frame->AddUploads(entries);
  const std::wstring id = upload_ids().at(0);
  ASSERT_TRUE(pump_until([&] { return static_cast<bool>(frame->FindRow(ctl().yishangchuan_listboxex, id)); }));

  frame->OnSignedOut();
  sign_in();
  open_upload_centre();
  open_finished_uploads();
  const control row = frame->FindRow(ctl().yishangchuan_listboxex, id);
  ASSERT_TRUE(row);
  EXPECT_EQ(L"0.04M", texts_of(row).at(2));

  // A folder where the list's replacement is written first.
  const fs::path blocked =
      platform::replace_file_temporary(qel::upload_list_file(wide(api.current_account().display_name)).string());
  fs::create_directories(blocked / "in-the-way");
  const std::vector<std::wstring> told = {L"确定要删除吗？", L"更新上传存储文件失败,返回码无意义"};
  const std::string uuid = "<uuid>" + qel::wide_to_utf8(id) + "</uuid>";
  tick(row);
  answer_prompt(true);
  answer_prompt(true);
  platform::skin::click(named(L"yishangchuan_shanchu"));
  EXPECT_EQ(told, prompts);
  EXPECT_TRUE(frame->FindRow(ctl().yishangchuan_listboxex, id));
  EXPECT_NE(nullptr, frame->FindUploadRecord(id));
  EXPECT_TRUE(named(L"yishangchuan_shanchu").props().enabled);  // still ticked

  const auto row_delete = [&] {
    return qel::list_items::find_prefixed(frame->FindRow(ctl().yishangchuan_listboxex, id),
                                          L"shangchuanzhong_shanchu_yishangchuan_");
  };
  prompts.clear();
  answer_prompt(true);
  answer_prompt(true);
  platform::skin::click(row_delete());
  EXPECT_EQ(told, prompts);
  EXPECT_TRUE(frame->FindRow(ctl().yishangchuan_listboxex, id));
  EXPECT_NE(nullptr, frame->FindUploadRecord(id));
  EXPECT_NE(std::string::npos, upload_list().find(uuid));

  // Writable again: the row's delete goes through, and its list's delete
  // button follows.
  fs::remove_all(blocked);
  answer_prompt(true);
  platform::skin::click(row_delete());
  EXPECT_FALSE(frame->FindRow(ctl().yishangchuan_listboxex, id));
  EXPECT_EQ(nullptr, frame->FindUploadRecord(id));
  EXPECT_EQ(std::string::npos, upload_list().find(uuid));
  EXPECT_FALSE(named(L"yishangchuan_shanchu").props().enabled);
}

// The buttons follow a finish and a row's own delete; start and pause with
// nothing ticked say so and change nothing.
TEST_F(UploadCentre, TheButtonsFollowAFinishAndARowsDeleteAndNothingTickedIsTold) {
  sign_in();
  open_upload_centre();
  const control waiting = running_upload(L"W", L"waiting", 1), running = running_upload(L"R", L"running", 2);
  backend->pump();
  const control pause = named(L"shangchuanzhongxin_zhanting"), remove = named(L"shangchuanzhongxin_shanchu");
  tick(running);
  ASSERT_TRUE(pause.props().enabled);
  // R finishes: no ticked row is left.
  auto finished = std::make_unique<qel::task_row>();
  finished->id = L"R";
  finished->title = L"running";
  ASSERT_TRUE(frame->post(qel::UM_UPLOAD_ROW, 0, std::move(finished)));
  backend->pump();
  ASSERT_TRUE(frame->FindRow(ctl().yishangchuan_listboxex, L"R"));
  EXPECT_FALSE(pause.props().enabled);
  EXPECT_FALSE(remove.props().enabled);

  tick(waiting);
  ASSERT_TRUE(remove.props().enabled);
  answer_prompt(true);
  platform::skin::click(qel::list_items::find_prefixed(waiting, L"shangchuanzhong_shanchu_"));
  EXPECT_TRUE(rows_of(ctl().leak_listboxex).empty());
  EXPECT_FALSE(pause.props().enabled);
  EXPECT_FALSE(remove.props().enabled);

  const control paused = running_upload(L"P", L"paused", 3);
  backend->pump();
  prompts.clear();
  for (const wchar_t* button : {L"shangchuanzhongxin_kaishi", L"shangchuanzhongxin_zhanting"}) {
    named(button).set_enabled(true);  // as an earlier selection left it
    answer_prompt(true);
    platform::skin::click(named(button));
  }
  EXPECT_EQ((std::vector<std::wstring>{L"请选择操作的项", L"请选择操作的项"}), prompts);
  EXPECT_EQ(3, frame->FindUploadRecord(L"P")->status);
  EXPECT_EQ(L"state_pause", paused.first_child().props().style);
  EXPECT_FALSE(named(L"shangchuanzhongxin_kaishi").props().enabled);
  EXPECT_FALSE(pause.props().enabled);
}

TEST_F(UploadCentre, DeletedRunningUploadsEndTheirTasks) {
  sign_in();
  open_upload_centre();
  site.set_stall_time(std::chrono::seconds(3));
  site.fault_part(1, fakesite::transfer_fault::stall, 2);
  VideoEdit::entry_map entries;
  for (const char* name : {"first.mp4", "second.mp4"}) {
    const std::wstring file = video(name, 1048576);
    entries.emplace(file, entry(file, wide(name)));
  }
  frame->AddUploads(entries);
  const std::vector<std::wstring> ids = upload_ids();
  ASSERT_TRUE(pump_until([&] { return frame->running_uploads == 2; }));

  // The first by its row's delete button, the second ticked and the page's.
  const control first = frame->FindRow(ctl().leak_listboxex, ids[0]);
  answer_prompt(true);
  platform::skin::click(qel::list_items::find_prefixed(first, L"shangchuanzhong_shanchu_"));
  EXPECT_FALSE(frame->FindRow(ctl().leak_listboxex, ids[0]));
  EXPECT_EQ(nullptr, frame->FindUploadRecord(ids[0]));
  tick(frame->FindRow(ctl().leak_listboxex, ids[1]));
  answer_prompt(true);
  platform::skin::click(named(L"shangchuanzhongxin_shanchu"));
  EXPECT_EQ((std::vector<std::wstring>{L"确定要删除吗？", L"确定要删除吗？"}), prompts);
  EXPECT_TRUE(rows_of(ctl().leak_listboxex).empty());
  EXPECT_TRUE(upload_ids().empty());
  ASSERT_TRUE(pump_until([&] { return frame->running_uploads == 0; }));

  // The engine keeps neither: the next sign-in lists nothing.
  frame->OnSignedOut();
  sign_in();
  EXPECT_TRUE(frame->upload_lists_loaded());
  EXPECT_TRUE(rows_of(ctl().leak_listboxex).empty());
  EXPECT_TRUE(upload_ids().empty());
}

TEST_F(UploadCentre, ViewMyVideosOpensThePublishedVideos) {
  sign_in();
  open_upload_centre();
  platform::skin::click(named(L"shangchuanzhongxin_chakan"));
  EXPECT_EQ(8u, named(L"tab_wodeshiping").state());
  EXPECT_FALSE(platform::skin::Plugin_IsVisible(ctl().leak_listboxex));
}

TEST_F(UploadCentre, SignOutPausesRunningUploadsAndTheNextSignInLoadsEachListOnce) {
  sign_in();
  open_upload_centre();
  // Both uploads hold at their first part while the user signs out.
  site.set_stall_time(std::chrono::seconds(3));
  site.fault_part(1, fakesite::transfer_fault::stall, 2);
  VideoEdit::entry_map entries;
  for (const char* name : {"left.mp4", "right.mp4"}) {
    const std::wstring file = video(name, 2 * 1048576);
    entries.emplace(file, entry(file, wide(name)));
  }
  frame->AddUploads(entries);
  const std::vector<std::wstring> ids = upload_ids();
  ASSERT_TRUE(pump_until([&] { return frame->running_uploads == 2; }));

  frame->OnSignedOut();
  EXPECT_TRUE(upload_ids().empty());
  EXPECT_TRUE(rows_of(ctl().leak_listboxex).empty());
  EXPECT_FALSE(frame->upload_lists_loaded());
  ASSERT_TRUE(pump_until([&] { return frame->running_uploads == 0; }));

  // The engine keeps both, stopped: listed once, paused, however often the
  // lists are asked for in one sign-in.
  sign_in();
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    frame->ReloadUploadLists();
    platform::skin::select_tab(named(L"tab_shangchuanzhongxin"));
    backend->pump();
    std::vector<std::wstring> listed = rows_of(ctl().leak_listboxex);
    std::sort(listed.begin(), listed.end());
    std::vector<std::wstring> expected = ids;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, listed);
    EXPECT_EQ(2u, upload_ids().size());
    for (const std::wstring& id : ids) {
      EXPECT_EQ(L"state_pause", frame->FindRow(ctl().leak_listboxex, id).first_child().props().style);
      EXPECT_EQ(3, frame->FindUploadRecord(id)->status);
    }
  }
  // A sign-in without a sign-out between replaces the lists.
  sign_in();
  EXPECT_EQ(2u, rows_of(ctl().leak_listboxex).size());
  EXPECT_EQ(2u, upload_ids().size());
}

}  // namespace
