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
#include "tests/support/recording_view.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using qel_test::view_call;
using calls = std::vector<view_call>;

const char* const meta_fields[] = {"title",     "pid",          "eid", "description", "category_id",
                                   "tags",      "user_id",      "user_name", "privacy", "is_original",
                                   "access_token", "id",        "fileext", "raw_md5", "ip"};

std::wstring wide(const std::string& text) { return qel::utf8_to_wide(text); }

std::string field(const fakesite::form_fields& fields, const std::string& name) {
  for (const auto& f : fields)
    if (f.first == name) return f.second;
  return "<absent>";
}

// Whether a finished upload of this id was shown.
bool shown_finished(const calls& seen, const std::wstring& id) {
  return std::any_of(seen.begin(), seen.end(), [&](const view_call& c) {
    const auto record = c.as<qel::view::meta>();
    return c.what == view_call::item && record && record->id == id;
  });
}

// Whether the engine reported this id started.
bool shown_started(const calls& seen, const std::wstring& id) {
  return std::any_of(seen.begin(), seen.end(), [&](const view_call& c) {
    const auto record = c.as<qel::view::meta>();
    return c.what == view_call::list && record && record->id == id && record->status == 2;
  });
}

std::size_t count_of(const calls& seen, view_call::kind_of_call what) {
  return static_cast<std::size_t>(
      std::count_if(seen.begin(), seen.end(), [what](const view_call& c) { return c.what == what; }));
}

std::vector<int> counts(const calls& seen) {
  std::vector<int> values;
  for (const view_call& c : seen)
    if (c.what == view_call::count) values.push_back(c.count_value);
  return values;
}

class UploadControler : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::current_path(qel_test::fresh_dir("program"));
    std::string table = api.urlconfig();
    // The transfer base address is the transfer site's request address.
    const std::size_t upmeta = table.find("<upmeta><url>") + std::string("<upmeta><url>").size();
    table.replace(upmeta, table.find("</url>", upmeta) - upmeta, site.server_url());
    qel_test::write_file("urlconfig.xml", table);
    site.answer_md5_check_on(api.http());
    platform::winhttp::set_trusted_certificates(fakesite::ca_file());

    account_server.reset(new qel::server);
    signed_in.reset(new qel::user(account_server.get()));
    signed_in->username = wide(api.current_account().username);
    signed_in->password = wide(api.current_account().password);
    ASSERT_TRUE(signed_in->login());
    files = qel_test::fresh_dir("files");
  }

  void TearDown() override { controller.reset(); }

  void open(int maxupcount = 2) {
    controller.reset(new qel::upload_controler(&view));
    settings.attach(controller.get());
    settings.maxupcount = maxupcount;
    settings.shuttype = 1;
    settings.Save();
  }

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
    m.privacy = L"private";
    m.activity.name = L"Summer";
    m.activity.event_id = L"e-9";
    m.activity.app_key = L"k-7";
    return m;
  }

  bool wait(const qel_test::recording_view::calls_predicate& done) const {
    return view.wait_for(done, std::chrono::seconds(20));
  }

  fakesite::web_api api;
  fakesite::transfer_site site;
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
  ASSERT_TRUE(wait([](const calls& seen) { return shown_finished(seen, L"up-1"); }));

  // The post of the descriptive data, on the upload server.
  const std::vector<fakesite::form_fields> posts = site.meta_posts();
  ASSERT_EQ(posts.size(), 1u);
  const fakesite::form_fields& post = posts[0];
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
  const auto finished = std::find_if(seen.begin(), seen.end(), [](const view_call& c) { return c.what == view_call::item; });
  EXPECT_EQ(finished->kind, 6);
  const auto shown = finished->as<qel::view::meta>();
  EXPECT_EQ(shown->status, 0);
  EXPECT_EQ(shown->title, L"clip");
  EXPECT_EQ(shown->file_path, platform::from_path(files / "clip.mp4"));
  EXPECT_EQ(shown->file_size, 0);  // whole MiB
  EXPECT_EQ(counts(seen).front(), 1);
  EXPECT_EQ(counts(seen).back(), 0);

  // upload.xml of the display name: folder and title joined read back.
  const std::string list = qel_test::slurp(qel::upload_list_file(wide(account.display_name)));
  EXPECT_NE(list.find("<name>clip</name>"), std::string::npos) << list;
  EXPECT_NE(list.find("<path>" + files.string() + "</path>"), std::string::npos) << list;
  qel::upload_controler::metas done;
  controller->query_complete_tasks(done, *signed_in);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].file_path, platform::from_path(files / "clip"));
  EXPECT_EQ(done[0].id, L"up-1");
}

}  // namespace
