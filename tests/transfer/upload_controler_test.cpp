// The upload controller end to end: its own engine (libtarvex.so) and
// qel::server, the settings and a user signed in at the local web API, against
// the local transfer site; only the view is a recording stand-in.
#include "client/transfer/upload_controler.h"

#include "client/controllers/config_controler.h"
#include "client/controllers/user.h"
#include "client/core/files.h"
#include "client/core/text.h"
#include "client/transfer/upload_list.h"
#include "platform/folders/folders.h"
#include "platform/net/local_address.h"
#include "platform/winhttp/winhttp.h"
#include "tests/fakesite/transfer_site.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/client_checks.h"
#include "tests/support/recording_view.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using qel_test::view_call;
using calls = std::vector<view_call>;

// The order matters as well as the names: UploadsPostsAndLists compares the post with this table
// position by position. A field that is added, dropped or moved in the post has to be changed here
// too, and ValuesCannotAddFieldsToThePost relies on the count of 15.
const char* const meta_fields[] = {"title",     "pid",          "eid", "description", "category_id",
                                   "tags",      "user_id",      "user_name", "privacy", "is_original",
                                   "access_token", "id",        "fileext", "raw_md5", "ip"};

std::wstring wide(const std::string& text) { return qel::utf8_to_wide(text); }

// Returns the first field of that name, so a duplicate behind it goes unseen here and only a check
// of the post's size reveals it. The marker keeps a missing field from passing for one that was
// sent without a value.
std::string field(const fakesite::form_fields& fields, const std::string& name) {
  for (const auto& f : fields)
    if (f.first == name) return f.second;
  return "<absent>";
}

// Whether a finished upload of this id was shown.
bool shown_finished(const calls& seen, const std::wstring& id) {
  // Looks through the whole history, not only the newest call, so the answer stays true once the
  // upload was shown. The record is tested before it is read, as the type asked for may not be the
  // one the call carries.
  return std::any_of(seen.begin(), seen.end(), [&](const view_call& c) {
    const auto record = c.as<qel::view::meta>();
    return c.what == view_call::item && record && record->id == id;
  });
}

// Whether the engine reported this id started.
bool shown_started(const calls& seen, const std::wstring& id) {
  return std::any_of(seen.begin(), seen.end(), [&](const view_call& c) {
    const auto record = c.as<qel::view::meta>();
    // Status 2 in a list call marks a started task; the same kind of call with status 3 marks a
    // stopped one, so the id alone would not do.
    return c.what == view_call::list && record && record->id == id && record->status == 2;
  });
}

std::size_t count_of(const calls& seen, view_call::kind_of_call what) {
  return static_cast<std::size_t>(
      std::count_if(seen.begin(), seen.end(), [what](const view_call& c) { return c.what == what; }));
}

// Keeps the values in the order the view got them, so a test can compare the whole sequence, the
// -1 of the shutdown mode included.
std::vector<int> counts(const calls& seen) {
  std::vector<int> values;
  for (const view_call& c : seen)
    if (c.what == view_call::count) values.push_back(c.count_value);
  return values;
}

// Fixture in which `api` holds the account, `site` takes the parts and the post, and `view`
// records what the controller shows. A test calls open(), builds records with record(), hands them
// to add_tasks() and waits on the view before it looks at the site, because the uploads run on
// while the test body continues.
class UploadControler : public ::testing::Test {
 protected:
  void SetUp() override {
    // The relative name urlconfig.xml in the next statement resolves against this folder, so the
    // change of directory has to come first.
    fs::current_path(qel_test::fresh_dir("program"));
    // The transfer base address is the transfer site's request address.
    qel_test::write_file("urlconfig.xml", site.with_upload_address(api.urlconfig()));
    // The MD5 check is answered by the web API's HTTP server, not by the transfer site's own, so
    // the site has to be given that server before an upload starts.
    site.answer_md5_check_on(api.http());
    platform::winhttp::set_trusted_certificates(fakesite::ca_file());

    // The user is built on the raw pointer of this server, so the server is created first.
    account_server.reset(new qel::server);
    signed_in.reset(new qel::user(account_server.get()));
    signed_in->username = wide(api.current_account().username);
    signed_in->password = wide(api.current_account().password);
    // A fatal failure in SetUp makes GoogleTest skip the test body. Without a login the access
    // token and display name that the tests compare with would be missing.
    ASSERT_TRUE(signed_in->login());
    files = qel_test::fresh_dir("files");
  }

  // Ends the controller while the view, the settings and both sites still exist, before the
  // destructor of any member runs. A test that has already reset the controller loses nothing, as
  // resetting an empty pointer does nothing.
  void TearDown() override { controller.reset(); }

  // The controller is attached before Save(), which is what carries the values to it. With
  // shuttype 1 this Save() puts no count into the view, so the sequences in the shutdown test
  // begin with that test's own calls.
  void open(int maxupcount = 2) {
    controller.reset(new qel::upload_controler(&view));
    settings.attach(controller.get());
    settings.maxupcount = maxupcount;
    settings.shuttype = 1;
    settings.Save();
  }

  // Writes the file as well as filling in the record. The id is appended to the pattern, so files
  // of equal size still differ in content and MD5: 3000 bytes and "up-1" make 3004 bytes.
  qel::view::meta record(const std::string& id, const std::string& name, std::size_t size = 3000) {
    const fs::path file = files / name;
    qel_test::write_file(file, fakesite::pattern(size) + id);
    qel::view::meta m;
    m.id = wide(id);
    m.title = wide(fs::path(name).stem().string());
    m.file_path = platform::from_path(file);
    m.description = L"说明 & more";
    m.tags = L"cats dogs";
    m.category_id = 5;
    m.share = 1;
    // The tests expect "public" both in the post and in the stored task, so this differing value
    // shows that the record's own privacy is not what gets used.
    m.privacy = L"private";
    m.activity.name = L"Summer";
    m.activity.event_id = L"e-9";
    m.activity.app_key = L"k-7";
    return m;
  }

  // Gives up after 20 seconds and returns false, so callers wrap it in ASSERT_TRUE rather than
  // read results that never came. The predicate sees all calls recorded so far and should ask
  // about history, not about a passing state.
  bool wait(const qel_test::recording_view::calls_predicate& done) const {
    return view.wait_for(done, std::chrono::seconds(20));
  }

  fakesite::web_api api;
  fakesite::transfer_site site;
  // Members are destroyed in reverse order: the user goes before the server it points to, and the
  // controller before the view whose address it was given.
  std::unique_ptr<qel::server> account_server;
  std::unique_ptr<qel::user> signed_in;
  qel::config_controler settings;
  qel_test::recording_view view;
  std::unique_ptr<qel::upload_controler> controller;
  fs::path files;
};

TEST_F(UploadControler, UploadsPostsAndLists) {
  open();
  qel::upload_controler::metas records{record("up-1", "clip.mp4")};
  controller->add_tasks(records, *signed_in);
  EXPECT_TRUE(records.empty());  // started, none left queued
  // Everything below reads the site without further waiting. That works because an upload is shown
  // as finished only after its post was accepted.
  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-1"); }));

  // The post of the descriptive data, on the upload server.
  const std::vector<fakesite::form_fields> posts = site.meta_posts();
  ASSERT_EQ(posts.size(), 1u);
  const fakesite::form_fields& post = posts[0];
  // Fatal, because the loop uses the post's length to index meta_fields and would read past the
  // table if the post had more than its 15 fields.
  ASSERT_EQ(post.size(), sizeof meta_fields / sizeof meta_fields[0]);
  for (std::size_t i = 0; i < post.size(); ++i) EXPECT_EQ(post[i].first, meta_fields[i]);
  const std::string bytes = qel_test::slurp(files / "clip.mp4");
  const fakesite::account account = api.current_account();
  EXPECT_EQ(field(post, "title"), "clip");
  EXPECT_EQ(field(post, "pid"), "k-7");
  EXPECT_EQ(field(post, "eid"), "e-9");
  EXPECT_EQ(field(post, "description"), "说明 & more");
  EXPECT_EQ(field(post, "category_id"), "5");
  EXPECT_EQ(field(post, "tags"), "cats dogs");
  EXPECT_EQ(field(post, "user_id"), account.user_id);
  EXPECT_EQ(field(post, "user_name"), account.display_name);
  EXPECT_EQ(field(post, "privacy"), "public");
  EXPECT_EQ(field(post, "is_original"), "1");
  EXPECT_EQ(field(post, "access_token"), account.access_token);
  EXPECT_EQ(field(post, "id"), "up-1");
  EXPECT_EQ(field(post, "fileext"), "mp4");
  EXPECT_EQ(field(post, "raw_md5"), fakesite::md5_hex(bytes));
  const std::string interface_address = platform::net::local_ipv4_address();
  EXPECT_EQ(field(post, "ip"), interface_address == "0.0.0.0" ? "" : interface_address);
  EXPECT_NE(field(post, "ip"), "127.0.1.1");

  // The parts reached the site whole, with the user's token.
  const auto upload = site.upload("up-1");
  ASSERT_TRUE(upload);
  EXPECT_EQ(site.assembled("up-1"), bytes);
  EXPECT_EQ(upload->gsid, account.access_token);

  // The view: started, counted, finished (kind 6).
  const calls seen = view.calls();
  EXPECT_TRUE(shown_started(seen, L"up-1"));
  EXPECT_EQ(count_of(seen, view_call::error), 0u);
  // The result is used without a comparison with end(): the wait above returned only once an item
  // call had been recorded.
  const auto finished =
      std::find_if(seen.begin(), seen.end(), [](const view_call& c) { return c.what == view_call::item; });
  EXPECT_EQ(finished->kind, 6);
  const auto shown = finished->as<qel::view::meta>();
  // 0 is the status of a finished upload, against 2 for a started and 3 for a stopped one.
  EXPECT_EQ(shown->status, 0);
  EXPECT_EQ(shown->title, L"clip");
  EXPECT_EQ(shown->file_path, platform::from_path(files / "clip.mp4"));
  EXPECT_EQ(shown->file_size, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(counts(seen).front(), 1);
  EXPECT_EQ(counts(seen).back(), 0);

  // upload.xml of the display name: folder and title joined read back.
  const std::string list = qel_test::slurp(qel::upload_list_file(wide(account.display_name)));
  // The entry holds the title and the folder, not the file's full name. Read back, the two are
  // joined to files/clip, which is why the path expected further down lacks ".mp4".
  EXPECT_NE(list.find("<name>clip</name>"), std::string::npos) << list;
  EXPECT_NE(list.find("<path>" + files.string() + "</path>"), std::string::npos) << list;
  qel::upload_controler::metas done;
  controller->query_complete_tasks(done, *signed_in);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].file_path, platform::from_path(files / "clip"));
  EXPECT_EQ(done[0].id, L"up-1");
}

// -- one upload slot: what lets the second upload start --

struct first_outcome {
  // Becomes the last part of the test's name, so it must be unique among the rows and hold only
  // characters GoogleTest allows there: letters, digits and underscores.
  const char* name;
  // Makes the first upload (of these bytes) end this way.
  void (*arrange)(fakesite::transfer_site& site, const std::string& first_bytes);
  std::vector<int> error_codes;  // what the view gets for the first upload
  bool first_listed;             // recorded in upload.xml
};

// Arranges nothing; the row still needs a function because the test calls arrange without a check
// for null.
void accept(fakesite::transfer_site&, const std::string&) {}
// The fault is used up by the first upload that sends part 1: the test expects the second upload
// to finish under the same arrangement.
void fail_part(fakesite::transfer_site& site, const std::string&) {
  site.fault_part(1, fakesite::transfer_fault::refuse);
}
void refuse_post(fakesite::transfer_site& site, const std::string&) { site.fault_meta(fakesite::meta_fault::refuse); }
// Only the first file's MD5 becomes known. The second file ends in another id, has another MD5 and
// is therefore uploaded in full.
void know_file(fakesite::transfer_site& site, const std::string& bytes) {
  site.set_known_file(fakesite::md5_hex(bytes), "site-video-1");
}

// GoogleTest finds this function by the namespace of its argument and uses it to print the
// parameter; without it a failure would show the struct as raw bytes.
void PrintTo(const first_outcome& outcome, std::ostream* out) { *out << outcome.name; }

class UploadSlot : public UploadControler, public ::testing::WithParamInterface<first_outcome> {};

TEST_P(UploadSlot, SecondStartsWhenTheFirstEnds) {
  const first_outcome& outcome = GetParam();
  // A single slot is what forces the second upload to wait; with two slots both would start at
  // once and there would be no order to check.
  open(1);
  qel::upload_controler::metas records{record("up-1", "one.mp4"), record("up-2", "two.mp4")};
  // Has to stand between the two steps around it: record() has just written one.mp4, whose bytes
  // are read here, and add_tasks() starts the first upload right away.
  outcome.arrange(site, qel_test::slurp(files / "one.mp4"));
  controller->add_tasks(records, *signed_in);
  // add_tasks() takes the started records out of the caller's vector and leaves those still
  // queued, so what remains here is the second one.
  ASSERT_EQ(records.size(), 1u);  // the second waits
  EXPECT_EQ(records[0].id, L"up-2");

  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-2"); })) << outcome.name;
  const calls seen = view.calls();
  // The second started only after the first had ended.
  const auto started_second = std::find_if(seen.begin(), seen.end(), [](const view_call& c) {
    const auto record = c.as<qel::view::meta>();
    return c.what == view_call::list && record && record->id == L"up-2";
  });
  // The first upload ends either with an error or with an item call of its own. Any error counts
  // as its end, since nothing is arranged to go wrong for the second. The id is read only for item
  // calls, which carry a record.
  const auto first_end = std::find_if(seen.begin(), seen.end(), [](const view_call& c) {
    return c.what == view_call::error || (c.what == view_call::item && c.as<qel::view::meta>()->id == L"up-1");
  });
  ASSERT_NE(first_end, seen.end());
  // Both iterators point into the same recorded sequence, so their offsets give the order in which
  // the view was called.
  EXPECT_LT(first_end - seen.begin(), started_second - seen.begin());
  EXPECT_EQ(shown_finished(seen, L"up-1"), outcome.first_listed);

  std::vector<int> codes;
  for (const view_call& c : seen)
    if (c.what == view_call::error) codes.push_back(c.code);
  // Comparing whole vectors checks number and order at once: {1, 1} fails if only one error
  // arrives.
  EXPECT_EQ(codes, outcome.error_codes);
  const std::string list = qel_test::slurp(qel::upload_list_file(signed_in->display_name));
  // Comparing the search result with the flag covers both directions: a listed upload must be in
  // the file, and a failed one must not be.
  EXPECT_EQ(list.find("<uuid>up-1</uuid>") != std::string::npos, outcome.first_listed) << list;
  EXPECT_NE(list.find("<uuid>up-2</uuid>"), std::string::npos) << list;
}

// Code 2 stands for a failed transfer and code 1 for a failed post. Only the row whose post is
// accepted leaves the first upload in upload.xml, yet in every row the slot must become free for
// the second.
INSTANTIATE_TEST_SUITE_P(
    FirstUpload, UploadSlot,
    ::testing::Values(first_outcome{"AcceptedPost", accept, {}, true},
                      first_outcome{"FailedTransfer", fail_part, {2}, false},
                      first_outcome{"RefusedPost", refuse_post, {1}, false},
                      // The site has the file: no upload server to post to.
                      first_outcome{"RepeatedUpload", know_file, {1, 1}, false}),
    [](const ::testing::TestParamInfo<first_outcome>& info) { return std::string(info.param.name); });

TEST_F(UploadControler, FailuresReachTheViewWithTheirTexts) {
  open(1);
  // Both faults can be set together because they strike different uploads. The first fails in its
  // transfer and never posts, so the refusal of the post is left for the second.
  site.fault_part(1, fakesite::transfer_fault::refuse);
  site.fault_meta(fakesite::meta_fault::refuse);
  qel::upload_controler::metas records{record("up-1", "one.mp4"), record("up-2", "two.mp4")};
  controller->add_tasks(records, *signed_in);
  // Waits for at least two errors; the exact number is checked afterwards, so a third one recorded
  // by then fails the test.
  ASSERT_TRUE(wait([](const calls& seen) { return count_of(seen, view_call::error) >= 2; }));
  std::vector<view_call> errors;
  for (const view_call& c : view.calls())
    if (c.what == view_call::error) errors.push_back(c);
  ASSERT_EQ(errors.size(), 2u);
  // The failed transfer: code 2, the engine's text (in GB2312), the upload's id.
  EXPECT_TRUE(errors[0].io_error);
  EXPECT_EQ(errors[0].code, 2);
  EXPECT_FALSE(errors[0].message.empty());
  EXPECT_EQ(errors[0].detail, L"up-1");
  // The refused post: code 1, the fixed text and the reply, all in GB2312.
  EXPECT_EQ(errors[1].code, 1);
  const std::string fixed = "发送已上传元数据失败,错误原因:";
  // The controller hands its messages over in GB2312 while the literals here are UTF-8, so the
  // text is converted before the comparison.
  const std::string refusal = qel::gb2312_to_utf8(errors[1].message);
  // rfind with position 0 tries a match only at the start, so the result is 0 exactly when the
  // message begins with the fixed text. The site's reply is looked for behind it.
  EXPECT_EQ(refusal.rfind(fixed, 0), 0u) << refusal;
  EXPECT_NE(refusal.find("<status>false</status>"), std::string::npos) << refusal;
  EXPECT_FALSE(shown_finished(view.calls(), L"up-2"));
}

// One way in which the answer to the post goes wrong, with the texts the view must then get, in
// UTF-8 and in order.
struct post_failure {
  const char* name;
  fakesite::meta_fault fault;
  std::vector<std::string> messages;  // of the errors, all with code 1
};

void PrintTo(const post_failure& failure, std::ostream* out) { *out << failure.name; }

class FailedPost : public UploadControler, public ::testing::WithParamInterface<post_failure> {};

TEST_P(FailedPost, IsReportedAndNotListed) {
  // One slot makes up-1 post first and take the fault. With two slots either upload could meet it
  // and the checks on up-1 would depend on timing.
  open(1);
  site.fault_meta(GetParam().fault);
  qel::upload_controler::metas records{record("up-1", "one.mp4"), record("up-2", "two.mp4")};
  controller->add_tasks(records, *signed_in);
  // up-2 can finish only after up-1 gave up the slot, so by now the errors of up-1 have been
  // recorded.
  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-2"); }));
  std::vector<std::string> messages;
  for (const view_call& c : view.calls()) {
    if (c.what != view_call::error) continue;
    EXPECT_EQ(c.code, 1);
    messages.push_back(qel::gb2312_to_utf8(c.message));
  }
  EXPECT_EQ(messages, GetParam().messages);
  EXPECT_EQ(qel_test::slurp(qel::upload_list_file(signed_in->display_name)).find("up-1"), std::string::npos);
}

// In the cases below the message must be this text and nothing more, in contrast to a refused
// post, where the site's reply follows it.
const char refused_text[] = "发送已上传元数据失败,错误原因:";

// A transport failure is reported by the post and again by the end handler;
// an empty reply is a reply without "true".
INSTANTIATE_TEST_SUITE_P(
    Post, FailedPost,
    ::testing::Values(post_failure{"EmptyReply", fakesite::meta_fault::empty, {refused_text}},
                      post_failure{"HangUp", fakesite::meta_fault::hang_up, {"", refused_text}},
                      post_failure{"CutReply", fakesite::meta_fault::cut, {"", refused_text}}),
    [](const ::testing::TestParamInfo<post_failure>& info) { return std::string(info.param.name); });

// Puts "&" and "=" into the id, the file extension and the app key. Unescaped, each "&" would
// begin another field and the post would exceed its 15; the size check catches that even where
// field() still finds the right value first.
TEST_F(UploadControler, ValuesCannotAddFieldsToThePost) {
  open();
  qel::upload_controler::metas records{record("up-1&privacy=x", "clip.mp4&is_original=9")};
  records[0].activity.app_key = L"k&eid=1";
  controller->add_tasks(records, *signed_in);
  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-1&privacy=x"); }));
  const fakesite::form_fields post = site.meta_posts().at(0);
  ASSERT_EQ(post.size(), sizeof meta_fields / sizeof meta_fields[0]);
  EXPECT_EQ(field(post, "id"), "up-1&privacy=x");
  EXPECT_EQ(field(post, "fileext"), "mp4&is_original=9");
  EXPECT_EQ(field(post, "pid"), "k&eid=1");
  EXPECT_EQ(field(post, "privacy"), "public");
  EXPECT_EQ(field(post, "is_original"), "1");
}

TEST_F(UploadControler, AddingARecordTwiceMakesOneTask) {
  open(1);
  qel::upload_controler::metas first{record("up-1", "one.mp4")};
  // The copy has to be made before the first add_tasks(), which empties the vector it is given.
  qel::upload_controler::metas again = first;
  controller->add_tasks(first, *signed_in);
  controller->add_tasks(again, *signed_in);
  EXPECT_TRUE(again.empty());  // started already: not left queued
  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-1"); }));
  // A second task would show itself only later, so the test leaves it 300 ms to post or finish
  // before it counts.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(site.meta_posts().size(), 1u);
  EXPECT_EQ(count_of(view.calls(), view_call::item), 1u);
}

// -- shutdown after all transfers --

TEST_F(UploadControler, ShutdownModeReportsMinusOneWhenNothingRuns) {
  open(1);
  // open() chose mode 1; mode 2 is the one in which an idle controller reports -1.
  settings.shuttype = 2;
  settings.Save();  // idle: -1, then the count
  EXPECT_EQ(counts(view.calls()), (std::vector<int>{-1, 0}));

  qel::upload_controler::metas records{record("up-1", "one.mp4")};
  controller->add_tasks(records, *signed_in);
  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-1"); }));
  // The finished upload is shown before the last counts arrive, so the test also waits for their
  // number: two from Save(), one at the start and three at the end make six.
  ASSERT_TRUE(wait([](const calls& seen) { return counts(seen).size() >= 6; }));
  // started (1), the end's count (0), then the last end's -1 and 0
  EXPECT_EQ(counts(view.calls()), (std::vector<int>{-1, 0, 1, 0, -1, 0}));

  settings.shuttype = 1;
  // Back in mode 1, Save() adds no count even though nothing runs. The three values after the
  // first six all come from the next upload: 1 at its start, then 0 and 0 with no -1 between them.
  settings.Save();
  qel::upload_controler::metas more{record("up-2", "two.mp4")};
  controller->add_tasks(more, *signed_in);
  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-2"); }));
  ASSERT_TRUE(wait([](const calls& seen) { return counts(seen).size() >= 9; }));
  EXPECT_EQ(counts(view.calls()), (std::vector<int>{-1, 0, 1, 0, -1, 0, 1, 0, 0}));
}

// -- progress, stops and restarts --

// The engine counts an upload's bytes as it writes 64 KiB blocks to the
// socket, so no site can make it report a trickle within a test's time: the
// reports come straight from the test, on the controller's callback.
TEST_F(UploadControler, ProgressBelowOneKibPerSecondIsNotShown) {
  open();
  const struct {
    std::int64_t speed;  // bytes per second
    bool shown;
  } cases[] = {{0, false}, {500, false}, {1023, false}, {1024, true}, {5000, true}};
  for (const auto& c : cases) {
    ITS::VekTaskProg progress;
    progress.ID = L"up-" + std::to_wstring(c.speed);
    progress.VideoID = L"site-id";
    // The engine counts in hundredths of a percent: 4599 divided by 100 is 45 in whole numbers,
    // the value expected below.
    progress.Percent = 4599;
    progress.FileSize = 123456;
    progress.AckSize = 56000;
    // The view gets whole KiB per second: 1023 / 1024 is 0 and is held back, 1024 gives 1, and
    // 5000 gives 4.
    progress.Speed = c.speed;
    // The handler is called directly and on this thread, so the recorded calls can be read after
    // the loop without waiting.
    controller->VekTaskProgHandler(progress);
  }
  std::vector<qel::view::up_down> shown;
  for (const view_call& c : view.calls())
    if (c.what == view_call::progress) shown.push_back(c.progress_record);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].id, L"up-1024");  // the task's ID names the row
  EXPECT_EQ(shown[0].speed, 1);
  EXPECT_EQ(shown[0].percent, 45);
  EXPECT_EQ(shown[0].total_size, 123456);
  EXPECT_EQ(shown[0].status, 2);
  EXPECT_EQ(shown[1].speed, 4);
  for (const view_call& c : view.calls()) {
    if (c.what == view_call::progress) {
      EXPECT_EQ(c.kind, 7);
    }
  }
}

// One part that streams for about three seconds: the view hears of it while
// it streams (the engine's 2 s report) and again later (at its end, unless a
// report came less than 500 ms before), the percentage rising, with a speed
// each time.
TEST_F(UploadControler, ProgressOfASlowUploadReachesTheView) {
  open();
  site.http().pace_reading(64 * 1024, std::chrono::milliseconds(25));  // at most 2.5 MiB/s
  // 8 MiB at 2.5 MiB/s take 3.2 seconds, longer than the 2 seconds after which the engine reports,
  // so a report falls within the transfer. A smaller file could end before it.
  const std::size_t size = 8 * 1024 * 1024;
  qel::upload_controler::metas records{record("up-1", "big.mp4", size)};
  controller->add_tasks(records, *signed_in);
  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-1"); }));
  std::vector<view_call> reports;
  for (const view_call& c : view.calls())
    if (c.what == view_call::progress) reports.push_back(c);
  ASSERT_GE(reports.size(), 2u);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const view_call& c = reports[i];
    EXPECT_EQ(c.kind, 7);
    EXPECT_EQ(c.progress_record.id, L"up-1");
    EXPECT_EQ(c.progress_record.status, 2);
    EXPECT_EQ(c.progress_record.total_size, static_cast<std::int64_t>(size + 4));  // the id follows the pattern
    EXPECT_GT(c.progress_record.speed, 0);
    EXPECT_GE(c.progress_record.percent, 0);
    EXPECT_LE(c.progress_record.percent, 100);
    if (i > 0) {
      EXPECT_GE(c.progress_record.percent, reports[i - 1].progress_record.percent);
    }
  }
  // The loop above accepts equal neighbours; this demands that the percentage really rose between
  // the first report and the last.
  EXPECT_LT(reports.front().progress_record.percent, reports.back().progress_record.percent)
      << "heard of while it streams, and again later";
}

// Waits until the site has taken `count` part uploads.
bool parts_arrived(fakesite::transfer_site& site, std::size_t count) {
  // 2000 rounds of 10 ms give the same limit of 20 seconds as wait(). The site's request log is
  // read, so a part counts as soon as it is logged, even while its reply is being stalled.
  for (int i = 0; i < 2000; ++i) {
    std::size_t parts = 0;
    for (const fakesite::request& r : site.http().requests())
      if (r.path == fakesite::transfer_site::client_part_path) ++parts;
    if (parts >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(UploadControler, AStoppedUploadIsListedAndResumes) {
  open(1);
  // Ten seconds keep the upload hanging in its first part while stop_tasks() is called; with a
  // short stall it might finish before the stop.
  site.set_stall_time(std::chrono::seconds(10));
  site.fault_part(1, fakesite::transfer_fault::stall);
  qel::upload_controler::metas records{record("up-1", "one.mp4")};
  controller->add_tasks(records, *signed_in);
  ASSERT_TRUE(parts_arrived(site, 1));
  // record() writes one.mp4 once more, with the same bytes, so the resumed upload still finds the
  // content it began with.
  controller->stop_tasks({record("up-1", "one.mp4")});
  ASSERT_TRUE(wait([](const calls& seen) {
    return std::any_of(seen.begin(), seen.end(), [](const view_call& c) {
      const auto record = c.as<qel::view::meta>();
      return c.what == view_call::list && record && record->id == L"up-1" && record->status == 3;
    });
  }));

  qel::upload_controler::metas stored;
  // The stopped task comes back with what the post needs, such as the token, the description and
  // the activity keys, so it can be handed to add_tasks() as it is.
  controller->query_uncomplete_tasks(stored, *signed_in);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].id, L"up-1");
  EXPECT_EQ(stored[0].title, L"one");
  EXPECT_EQ(stored[0].description, L"说明 & more");
  EXPECT_EQ(stored[0].category_id, 5);
  EXPECT_EQ(stored[0].is_original, 1);
  EXPECT_EQ(stored[0].access_token, signed_in->access_token);
  EXPECT_EQ(stored[0].activity.app_key, L"k-7");
  EXPECT_EQ(stored[0].activity.event_id, L"e-9");
  EXPECT_EQ(stored[0].privacy, L"public");  // whatever the record held
  EXPECT_EQ(stored[0].file_ext, L"mp4");

  controller->add_tasks(stored, *signed_in);
  // The stop has freed the only slot, so the task starts at once and is taken out of the vector.
  EXPECT_TRUE(stored.empty());
  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-1"); }));
  EXPECT_EQ(site.assembled("up-1"), qel_test::slurp(files / "one.mp4"));
}

TEST_F(UploadControler, ADestroyedControllerHearsNoMoreAndANewOneResumes) {
  open(1);
  site.set_stall_time(std::chrono::seconds(2));
  site.fault_part(1, fakesite::transfer_fault::stall);
  qel::upload_controler::metas records{record("up-1", "one.mp4")};
  controller->add_tasks(records, *signed_in);
  ASSERT_TRUE(parts_arrived(site, 1));
  // Destroys the controller while the first part still waits for its reply, the moment at which a
  // late callback would have to be kept away from the view.
  controller.reset();
  // Taken after the reset, so calls made during the destruction do not count against the
  // controller.
  const std::size_t heard = view.calls().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the stalled reply is over
  EXPECT_EQ(view.calls().size(), heard);

  controller.reset(new qel::upload_controler(&view));
  qel::upload_controler::metas stored;
  // The task outlives its controller: the test passes nothing on, and the new controller has to
  // find the unfinished upload by itself.
  controller->query_uncomplete_tasks(stored, *signed_in);
  ASSERT_EQ(stored.size(), 1u);
  controller->add_tasks(stored, *signed_in);
  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-1"); }));
  // The interrupted run never got as far as its post, so the resumed one makes the only one.
  EXPECT_EQ(site.meta_posts().size(), 1u);
}

// -- the finished list, upload.xml --

const char two_entries[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
    "<uploads>\n"
    "  <uploaded>\n    <name>夏天的猫</name>\n    <size>2.5</size>\n    <path>/home/ann/视频</path>\n"
    "    <uuid>id-1</uuid>\n  </uploaded>\n"
    "  <uploaded>\n    <name>b</name>\n    <size>1536</size>\n    <path>/v</path>\n    <uuid>id-2</uuid>\n"
    "  </uploaded>\n"
    "</uploads>\n";

class FinishedList : public UploadControler {
 protected:
  // Follows the display name at the time of the call: a test that changes signed_in->display_name
  // also changes which file this names.
  fs::path list_file() const { return qel::upload_list_file(signed_in->display_name); }
  qel::upload_controler::metas query() {
    qel::upload_controler::metas records(1);  // emptied first
    controller->query_complete_tasks(records, *signed_in);
    return records;
  }
  // Only the id is filled in. Removing an id that is not listed still writes the file, and the
  // tests use remove(L"none") to make the controller write out what it holds in memory.
  void remove(const std::wstring& id) {
    qel::view::meta gone;
    gone.id = id;
    controller->delete_complete_tasks({gone}, *signed_in);
  }
};

TEST_F(FinishedList, ReadsEntriesAsRecords) {
  open();
  // Written after open(): the list is read when it is asked for, not when the controller is
  // created.
  qel_test::write_file(list_file(), two_entries);
  const qel::upload_controler::metas records = query();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].file_path, L"/home/ann/视频/夏天的猫");  // folder and title
  EXPECT_EQ(records[0].id, L"id-1");
  EXPECT_EQ(records[0].file_size, 2621440);  // 2.5 MiB in bytes
  EXPECT_EQ(records[0].title, L"");
  EXPECT_EQ(records[1].file_size, 1536LL * 1048576);
  EXPECT_EQ(count_of(view.calls(), view_call::error), 0u);
}

TEST_F(FinishedList, UnusableFilesListNothing) {
  open();
  const struct {
    const char* what;
    std::optional<std::string> text;  // none: no file
  } cases[] = {
      {"no file", std::nullopt},
      {"empty file", std::string()},
      {"another root", std::string("<?xml version=\"1.0\"?><downloads/>")},
      {"an entry without size",
       std::string("<uploads><uploaded><name>n</name><path>/p</path><uuid>u</uuid></uploaded></uploads>")},
      {"not XML", std::string("uploads")},
  };
  for (const auto& c : cases) {
    qel_test::write_file(list_file(), two_entries);
    // Fills the controller's memory with two entries in each round, so an unusable file that left
    // the old list in place would show up below.
    EXPECT_EQ(query().size(), 2u);
    if (c.text) {
      qel_test::write_file(list_file(), *c.text);
    } else {
      fs::remove(list_file());
    }
    fs::path kept = list_file();
    kept += ".broken";
    // += joined the suffix to the file name without a separator. A copy kept in an earlier round
    // is removed here, so the check for its existence speaks of this case alone.
    fs::remove(kept);
    EXPECT_TRUE(query().empty()) << c.what;
    // Nothing of the earlier read is written back.
    remove(L"none");
    EXPECT_EQ(qel_test::slurp(list_file()).find("<uploaded>"), std::string::npos) << c.what;
    // A file that cannot be read is kept aside before it is written over.
    const bool unreadable = c.text && !c.text->empty();
    EXPECT_EQ(fs::exists(kept), unreadable) << c.what;
    if (unreadable) {
      EXPECT_EQ(qel_test::slurp(kept), *c.text) << c.what;
    }
  }
  EXPECT_EQ(count_of(view.calls(), view_call::error), 0u);
}

TEST_F(FinishedList, DeletingRewritesTheFile) {
  open();
  qel_test::write_file(list_file(), two_entries);
  ASSERT_EQ(query().size(), 2u);
  ASSERT_EQ(query().size(), 2u);  // read twice: each entry once
  remove(L"unknown");
  // Compares byte for byte, so two_entries has to stay in exactly the form the writer produces,
  // indentation and XML declaration included.
  EXPECT_EQ(qel_test::slurp(list_file()), two_entries);  // the same content, non-ASCII kept

  remove(L"id-2");
  const qel::upload_controler::metas left = query();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].file_path, L"/home/ann/视频/夏天的猫");
}

TEST_F(FinishedList, AnotherUsersEntriesStayInTheirFile) {
  open();
  qel_test::write_file(list_file(), two_entries);
  ASSERT_EQ(query().size(), 2u);
  const std::wstring first_user = signed_in->display_name;
  // The slash would otherwise make "Other" a folder; it is escaped to %2F in the file name. No
  // file exists under this name yet, so the first user's two entries must vanish from the answer.
  signed_in->display_name = L"Other/User";
  EXPECT_TRUE(query().empty());
  remove(L"none");
  EXPECT_EQ(qel_test::slurp(qel::upload_list_file(L"Other/User")).find("<uploaded>"), std::string::npos);
  EXPECT_EQ(qel::upload_list_file(L"Other/User").filename().string(), "Other%2FUserupload.xml");
  EXPECT_EQ(qel_test::slurp(qel::upload_list_file(first_user)), two_entries);
}

TEST_F(FinishedList, AFinishedUploadWithANonAsciiTitleIsListed) {
  open();
  qel::upload_controler::metas records{record("up-1", "夏天")};  // no extension
  // Set after record(), which took the title from the file name. The post carries it as it stands,
  // upload.xml with & and < > escaped, and the path read back joins it to the folder although the
  // file itself has another name.
  records[0].title = L"夏天的猫 & <狗>";
  controller->add_tasks(records, *signed_in);
  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-1"); }));
  EXPECT_EQ(field(site.meta_posts().at(0), "title"), "夏天的猫 & <狗>");
  EXPECT_EQ(field(site.meta_posts().at(0), "fileext"), "");
  const std::string text = qel_test::slurp(list_file());
  EXPECT_NE(text.find("<name>夏天的猫 &amp; &lt;狗&gt;</name>"), std::string::npos) << text;
  const qel::upload_controler::metas listed = query();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].file_path, platform::from_path(files) + L"/夏天的猫 & <狗>");
}

TEST_F(FinishedList, AFinishedUploadKeepsTheEntriesOfItsUsersFile) {
  open();
  qel_test::write_file(list_file(), two_entries);
  // The file was never read; another user's list is the one in memory while
  // the upload runs.
  site.set_stall_time(std::chrono::milliseconds(800));
  site.fault_part(1, fakesite::transfer_fault::stall);
  qel::upload_controler::metas records{record("up-1", "one.mp4")};
  controller->add_tasks(records, *signed_in);
  const std::wstring adder = signed_in->display_name;
  // Switches the same user object to another name while the part is stalled. The finished entry
  // must still go to the file of the name under which the upload was added.
  signed_in->display_name = L"Other";
  qel_test::write_file(qel::upload_list_file(L"Other"), "<uploads><uploaded><name>o</name><size>1</size>"
                                                         "<path>/o</path><uuid>other-1</uuid></uploaded></uploads>");
  // Loads the other user's list, so that one is in memory when the upload ends. Writing it out
  // then would lose id-1 and id-2 or mix in other-1.
  ASSERT_EQ(query().size(), 1u);
  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-1"); }));

  const std::string adders = qel_test::slurp(qel::upload_list_file(adder));
  for (const char* id : {"<uuid>id-1</uuid>", "<uuid>id-2</uuid>", "<uuid>up-1</uuid>"})
    EXPECT_NE(adders.find(id), std::string::npos) << id << "\n" << adders;
  EXPECT_EQ(adders.find("other-1"), std::string::npos) << adders;
  remove(L"none");  // the other user's file keeps its own entries only
  const std::string others = qel_test::slurp(qel::upload_list_file(L"Other"));
  EXPECT_NE(others.find("other-1"), std::string::npos) << others;
  EXPECT_EQ(others.find("up-1"), std::string::npos) << others;
  EXPECT_EQ(others.find("id-1"), std::string::npos) << others;
}

// A delete whose file cannot be written is the caller's error, and the entry
// stays listed as the file still has it: a later write keeps it.
TEST_F(FinishedList, ADeleteThatCannotBeWrittenIsThrownAndKeepsTheEntry) {
  open();
  qel_test::write_file(list_file(), two_entries);
  ASSERT_EQ(query().size(), 2u);
  // A folder where the file's replacement would go.
  fs::remove(list_file());
  // The subfolder keeps the folder from being empty, so it cannot be removed or replaced the way
  // an empty one might be.
  fs::create_directories(list_file() / "blocked");
  const std::pair<int, std::string> refused = qel_test::thrown_io_error([&] { remove(L"id-1"); });
  EXPECT_EQ(0, refused.first);
  EXPECT_EQ("更新上传存储文件失败,返回码无意义", refused.second);
  EXPECT_TRUE(fs::is_directory(list_file()));
  EXPECT_NE(qel_test::client_log().find("upload_controler::update_complete--->写文件失败"), std::string::npos);
  fs::remove_all(list_file());
  // With the obstacle gone, this writes the list held in memory. id-1 appears in it only if the
  // failed delete left the entry there as well.
  remove(L"none");
  const std::string text = qel_test::slurp(list_file());
  EXPECT_NE(text.find("id-1"), std::string::npos) << text;
  EXPECT_NE(text.find("id-2"), std::string::npos) << text;
}

}  // namespace
