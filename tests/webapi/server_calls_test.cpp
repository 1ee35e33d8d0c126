// The synchronous calls of qel::server against the local site: the exact
// bodies they send, and the replies they return.
#include "client/webapi/server.h"

#include "client/core/errors.h"
#include "client/core/text.h"
#include "client/records/transfer_records.h"
#include "client/core/ui_text.h"
#include "platform/winhttp/winhttp.h"
#include "tests/fakesite/silent_listener.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using fakesite::web_api;

std::wstring wide(const std::string& text) { return qel::utf8_to_wide(text); }

// A reply that does not come while the test runs (the site's destructor
// ends the wait).
fakesite::reply stalled() {
  fakesite::reply r = fakesite::reply::text("late");
  // Far longer than the 10 s and 300 ms limits used below, so a call ends by its own time-out and
  // not by this late reply.
  r.delay = std::chrono::hours(1);
  return r;
}

// The error record of the io_error the call throws.
qel::exception_param io_error_of(const std::function<void()>& call) {
  // Catches io_error only; another exception leaves the function and fails the test by itself. The
  // record is returned by value, since the exception is gone once the handler ends. After a noted
  // failure an empty record comes back, so the caller's checks still run.
  try {
    call();
  } catch (const qel::io_error& e) {
    if (const qel::exception_param* p = qel::error_param(e)) return *p;
    ADD_FAILURE() << "io_error without a record";
    return qel::exception_param();
  }
  ADD_FAILURE() << "no io_error thrown";
  return qel::exception_param();
}

struct sign_in {
  std::wstring username;
  std::wstring password;
};

// Each test gets its own local site, program folder and server. The server finds the site through
// urlconfig.xml, or through a full address where a call takes one; the tests then compare what the
// site recorded with what should have been sent.
class ServerCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The config is written by relative name, so the working folder has to change first; otherwise
    // the file would land in the folder the tests were started from.
    fs::current_path(qel_test::fresh_dir("program"));
    qel_test::write_file("urlconfig.xml", api.urlconfig());
    platform::winhttp::set_trusted_certificates(fakesite::ca_file());
  }

  // The one body the site received at path.
  std::string body_at(const std::string& path) {
    const std::vector<fakesite::request> got = api.received(path);
    // EXPECT, not ASSERT, since the function returns a value; the run goes on after a wrong count,
    // hence the guard against an empty list.
    EXPECT_EQ(got.size(), 1u) << path;
    return got.empty() ? std::string() : got.back().body;
  }

  // Declared before the server, so it is destroyed after it and the site outlives its client.
  web_api api;
  qel::server server;
};

TEST_F(ServerCalls, EachCallSendsItsExactBody) {
  const std::string host = api.api_host();
  // Comparing whole bodies pins the order of the fields and the escapes: a space becomes +, &
  // becomes %26, _ becomes %5f in lower-case hex, and an empty tag list is still sent as a bare
  // tags=. The video address of query_downvideo_info is the odd one, with %3A and %2F in capitals.
  const struct {
    const char* path;
    // Returns a string so that calls with different results fit one table; the bool of
    // sensitive_check goes through to_string. The loop drops the value, for only the body matters
    // here.
    std::function<std::string(qel::server&)> call;
    std::string body;
  } cases[] = {
      {web_api::user_info_path, [](qel::server& s) { return s.query_user_info(L"123"); },
       "client_id=9719575656&format=xml&userid=123"},
      {web_api::check_path, [](qel::server& s) { return std::to_string(s.sensitive_check(L"a b&c", L"t_1", L"")); },
       "client_id=9719575656&format=xml&description=a+b%26c&title=t%5f1&tags="},
      {web_api::activities_path, [](qel::server& s) { return s.query_upload_active(); },
       "client_id=9719575656&format=xml&type=pc"},
      {web_api::categories_path, [](qel::server& s) { return s.query_upload_category(); },
       "client_id=9719575656&format=xml&lang=zh-CN"},
      {web_api::down_info_path, [](qel::server& s) { return s.query_downvideo_info(L"v1"); },
       "client_id=9719575656&format=xml&url=http%3A%2F%2F" + host + "%2Fv-v1.html"},
      {web_api::play_info_path,
       [this](qel::server& s) { return s.query_play_item(wide(api.url(web_api::play_info_path)), L"v1"); },
       "client_id=9719575656&format=xml&showpath=1&videoId=v1"},
      {web_api::comments_path,
       [this](qel::server& s) { return s.get_my_comment(wide(api.url(web_api::comments_path)), L"me_1@x.cn", 2); },
       "module=post&method=getuserpost&channel=zavik&perpage=20&xml=1&cdata=1&email=me%5f1%40x.cn&page=2"},
  };
  for (const auto& c : cases) {
    c.call(server);
    EXPECT_EQ(body_at(c.path), c.body) << c.path;
  }
}

// The caller passes the upload address, and the body has none of the fixed client_id and format
// fields of the queries. The title goes out as escaped UTF-8 bytes: 标 becomes %e6%a0%87. Some
// fields change name on the way: app_key is sent as pid, event_id as eid, file_ext as fileext.
TEST_F(ServerCalls, UploadMetaSendsItsFieldsInOrder) {
  qel::view::meta m;
  m.title = L"标题 1";
  m.activity.app_key = L"key-1";
  m.activity.event_id = L"ev-1";
  m.description = L"a&b";
  m.category_id = 7;
  m.tags = L"x y";
  m.user_id = L"123";
  m.user_name = L"Tester_1";
  m.privacy = L"public";
  m.is_original = 1;
  m.access_token = L"tok/en=";
  m.id = L"v9";
  m.file_ext = L"mp4";
  m.raw_md5 = L"0123abcd";
  m.ip = L"10.0.0.2";
  const std::string reply = server.uploadmeta(m, wide(api.url(web_api::upload_meta_path)));
  EXPECT_NE(reply.find("true"), std::string::npos);
  EXPECT_EQ(body_at(web_api::upload_meta_path),
            "title=%e6%a0%87%e9%a2%98+1&pid=key-1&eid=ev-1&description=a%26b&category_id=7&tags=x+y&user_id=123"
            "&user_name=Tester%5f1&privacy=public&is_original=1&access_token=tok%2fen%3d&id=v9&fileext=mp4"
            "&raw_md5=0123abcd&ip=10.0.0.2");
}

TEST_F(ServerCalls, SignInSendsNameAndPasswordEncodedOverTls) {
  const fakesite::account user = api.current_account();  // the password holds "&", "+", "%" and "="
  const std::string reply = server.login(sign_in{wide(user.username), wide(user.password)});
  EXPECT_NE(reply.find("\"access_token\":\"" + user.access_token + "\""), std::string::npos) << reply;

  const std::vector<fakesite::request> got = api.received(web_api::token_path);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].tls);
  // Nothing follows the question mark: name and password travel in the body, not in the address.
  EXPECT_EQ(got[0].target, "/oauth2/token?");
  EXPECT_EQ(got[0].body,
            "grant_type=password&client_id=9719575656&client_secret=7ea25ab23e87341277351378d74108a1"
            "&username=user%5f1%40example.com&password=p%26ss%2bw%25rd%3d1");
  // The password goes through a form decoder as well. Its + must be sent as %2b, for a bare + in a
  // form body reads back as a space.
  EXPECT_EQ(fakesite::form_value(got[0].body, "password"), user.password);
}

TEST_F(ServerCalls, RepliesComeBackAsTheSiteSentThem) {
  EXPECT_NE(server.query_user_info(L"123").find("<username>Tester</username>"), std::string::npos);
  EXPECT_NE(server.query_downvideo_info(L"v1").find("<videoId>v1</videoId>"), std::string::npos);
  EXPECT_NE(server.query_upload_category().find("<name>娱乐</name>"), std::string::npos);
  EXPECT_NE(server.query_upload_active().find("<appkey>key-1</appkey>"), std::string::npos);
  EXPECT_NE(server.get_my_comment(wide(api.url(web_api::comments_path)), L"user_1@example.com", 1)
                .find("<total>2</total>"),
            std::string::npos);
  // A bad sign-in is a reply, not an error.
  EXPECT_NE(server.login(sign_in{L"user_1@example.com", L"wrong"}).find("error"), std::string::npos);
}

TEST_F(ServerCalls, SensitiveCheckLooksForOkInTheReply) {
  EXPECT_TRUE(server.sensitive_check(L"plain", L"words", L"tag"));
  EXPECT_FALSE(server.sensitive_check(L"plain", L"a forbiddenword here", L"tag"));
  // The check is a plain, case-sensitive search: token passes because it contains ok, OK does not,
  // and an empty reply counts as a refusal.
  const struct {
    std::string reply;
    bool ok;
  } replies[] = {{"ok", true}, {"token", true}, {"OK", false}, {"", false}};
  for (const auto& r : replies) {
    api.http().on("POST", web_api::check_path, fakesite::reply::text(r.reply));
    EXPECT_EQ(server.sensitive_check(L"d", L"t", L"g"), r.ok) << r.reply;
  }
}

TEST_F(ServerCalls, CategoryQueryFollowsTheEnglishSwitch) {
  qel::use_english_texts();
  server.query_upload_category();
  // The activity query carries no language, so it keeps the body it has without the switch.
  server.query_upload_active();
  EXPECT_EQ(body_at(web_api::categories_path), "ilj=7479648611&format=xml&lang=en");
  EXPECT_EQ(body_at(web_api::activities_path), "client_id=9719575656&format=xml&type=pc");
}

TEST_F(ServerCalls, ErrorsPassToTheCaller) {
  // The server already exists at this point, so the error shows that the config is read at the
  // call, not when the server is built.
  qel_test::write_file("urlconfig.xml", "");
  try {
    server.query_upload_category();
    ADD_FAILURE() << "no error";
  } catch (const qel::io_error& e) {
    ASSERT_NE(qel::error_param(e), nullptr);
    EXPECT_EQ(qel::error_param(e)->message, "加载url配置文件失败");
  }
  const std::wstring nowhere = L"http://127.0.0.1:" + std::to_wstring(fakesite::closed_port()) + L"/x";
  EXPECT_THROW(server.query_play_item(nowhere, L"v1"), qel::io_error);
}

// Both threads use the one server. If the exchanges shared their state, one thread could get the
// other's text, so each looks for a mark that only its own reply has.
TEST_F(ServerCalls, TwoThreadsEachGetTheirOwnReply) {
  fakesite::reply slow = fakesite::reply::text(fakesite::xml_reply("<who>user</who>"));
  // Slows this reply so that the two loops overlap instead of running one after the other.
  slow.pace = std::chrono::milliseconds(20);
  api.http().on("POST", web_api::user_info_path, slow);
  const std::wstring play = wide(api.url(web_api::play_info_path));
  // Written by the second thread only and read after the join, so it needs no lock.
  int wrong = 0;
  std::thread other([&] {
    for (int i = 0; i < 10; ++i)
      if (server.query_user_info(L"123").find("<who>user</who>") == std::string::npos) ++wrong;
  });
  for (int i = 0; i < 10; ++i)
    EXPECT_NE(server.query_play_item(play, L"v2").find("<videoId>v2</videoId>"), std::string::npos);
  other.join();
  EXPECT_EQ(wrong, 0);
}

// A site that takes the request and keeps silent gives the caller back
// within 15 s with the program's limits: the reply is waited for 10 s, once.
TEST_F(ServerCalls, ASignInOnAStalledSiteGivesUpWithinFifteenSeconds) {
  api.https().on("POST", web_api::token_path, stalled());
  const auto began = std::chrono::steady_clock::now();
  const qel::exception_param got = io_error_of([this] { server.login(sign_in{L"user", L"pw"}); });
  const auto waited = std::chrono::steady_clock::now() - began;
  EXPECT_EQ(got.code, platform::winhttp::error_timeout);
  EXPECT_EQ(got.message, "winhttp::winhttp-->EndRequest调用失败,错误码:");
  EXPECT_LT(waited, std::chrono::seconds(15));
  // A second request would mean that the sign-in had been sent again after the time-out.
  EXPECT_EQ(api.received(web_api::token_path).size(), 1u);
}

// With short limits (as tests give them), each call on the stalled site, or
// on one that never takes the connection, fails with a time-out; the wait
// function hears of every exchange, failed or not, on the caller's thread.
TEST_F(ServerCalls, StalledCallsTimeOutAndTheWaitIsToldOfEach) {
  for (const char* path : {web_api::down_info_path, web_api::check_path, web_api::user_info_path})
    api.http().on("POST", path, stalled());
  api.https().on("POST", web_api::token_path, stalled());
  fakesite::silent_listener unanswered;
  const std::wstring nowhere = L"http://127.0.0.1:" + std::to_wstring(unanswered.port()) + L"/play";

  qel::http_limits quick;
  // Four calls in the table wait on the stalled site one after another; with the 10 s of the
  // program's limits they would take some 40 s, here a little over one.
  quick.connect_ms = 300;
  quick.send_ms = 300;
  quick.receive_ms = 300;
  quick.ask_reply_twice = false;
  std::vector<bool> waits;
  const std::thread::id caller = std::this_thread::get_id();
  int off_thread = 0;
  // The function captures locals by reference, so they are declared before the server that keeps
  // it and outlive that server.
  qel::server short_waits(quick, [&](bool waiting) {
    waits.push_back(waiting);
    if (std::this_thread::get_id() != caller) ++off_thread;
  });

  const struct {
    const char* what;
    std::function<void()> call;
    // The message names the step that failed: EndRequest when the site took the request and sent
    // no answer, SendRequest when no connection came about.
    const char* message;
  } cases[] = {
      {"sign-in", [&] { short_waits.login(sign_in{L"user", L"pw"}); }, "winhttp::winhttp-->EndRequest调用失败,错误码:"},
      {"title query", [&] { short_waits.query_downvideo_info(L"v1"); },
       "winhttp::winhttp-->EndRequest调用失败,错误码:"},
      {"word check", [&] { short_waits.sensitive_check(L"d", L"t", L"g"); },
       "winhttp::winhttp-->EndRequest调用失败,错误码:"},
      {"a caller's own exchange", [&] { short_waits.http()->send_request(wide(api.url(web_api::user_info_path)), L"", L"POST"); },
       "winhttp::winhttp-->EndRequest调用失败,错误码:"},
      {"no connection", [&] { short_waits.query_play_item(nowhere, L"v1"); }, "winhttp::winhttp-->SendRequest调用失败"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    waits.clear();
    const qel::exception_param got = io_error_of(c.call);
    EXPECT_EQ(got.code, platform::winhttp::error_timeout);
    EXPECT_EQ(got.message, c.message);
    // True when a wait begins, false when it ends. The pair has to be complete although the call
    // threw, or a caller would believe the wait still goes on.
    EXPECT_EQ(waits, (std::vector<bool>{true, false}));
  }
  // After the failures the same server still works once the path answers again.
  waits.clear();
  api.http().on("POST", web_api::user_info_path, fakesite::reply::text("fine"));
  EXPECT_EQ(short_waits.query_user_info(L"1"), "fine");
  EXPECT_EQ(waits, (std::vector<bool>{true, false}));
  EXPECT_EQ(off_thread, 0);
}

}  // namespace
