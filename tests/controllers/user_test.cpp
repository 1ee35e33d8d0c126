// Signing in and out against the local site: the password grant over TLS, the
// token replies the reader must take or refuse, the user-information step and
// the failures that leave login.
#include "client/controllers/user.h"

#include "client/core/text.h"
#include "client/webapi/server.h"
#include "platform/winhttp/winhttp.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/client_checks.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = boost::filesystem;
using fakesite::web_api;

// Each test drives a real qel::user and qel::server against the local site held in api. The tests
// change what the site answers, or the URL table, and then call login and look at the fields, the
// requests the site received and the client's log.
class User : public ::testing::Test {
 protected:
  // The order matters: urlconfig.xml is written by a relative name, so the current folder must
  // already be the fresh program folder. The site's certificate authority has to be accepted
  // before the TLS sign-in, and the server must exist before the user that is given a pointer to
  // it.
  void SetUp() override {
    fs::current_path(qel_test::fresh_dir("program"));
    qel_test::write_file("urlconfig.xml", api.urlconfig());
    platform::winhttp::set_trusted_certificates(fakesite::ca_file());
    server.reset(new qel::server);
    user.reset(new qel::user(server.get()));
    const fakesite::account account = api.current_account();
    user->username = qel::utf8_to_wide(account.username);
    user->password = qel::utf8_to_wide(account.password);
  }

  // The token listener answers every sign-in with `body`.
  void token_reply(const std::string& body) { api.https().on("POST", web_api::token_path, fakesite::reply::text(body)); }

  // A user who signed in earlier.
  void earlier_sign_in() {
    // These values differ from everything the site's own account gives (token-0123456789, 123,
    // Tester), so a check can tell a field that was kept from one that was cleared or filled anew.
    user->access_token = L"old-token";
    user->user_id = L"9";
    user->display_name = L"Old";
  }

  // The URL table with one host attribute pointing at a port that refuses
  // every connection.
  void table_with_host(const std::string& attribute, const std::string& host) {
    // Tests call this after SetUp has already built the server, so their expectations hold only if
    // the table is read again, or first read, at login.
    std::string table = api.urlconfig();
    const std::string given = attribute + "=\"" + host + "\"";
    // If the attribute is not in the table, find gives npos and replace throws std::out_of_range,
    // so a wrong name stops the test instead of leaving the table as it was.
    table.replace(table.find(given), given.size(),
                  attribute + "=\"127.0.0.1:" + std::to_string(fakesite::closed_port()) + "\"");
    qel_test::write_file("urlconfig.xml", table);
  }

  // The count runs from the start of the test and is never reset, so a test with several logins
  // compares it with the count taken before each one.
  std::size_t user_info_requests() const { return api.received(web_api::user_info_path).size(); }

  // Members are destroyed in reverse order: the user goes before the server it points to, and both
  // go before the site they talk to.
  web_api api;
  std::unique_ptr<qel::server> server;
  std::unique_ptr<qel::user> user;
};

TEST_F(User, SignsInAndOut) {
  // Set only so that the end of the test can show that logout leaves it alone, as it does the user
  // name and password.
  user->auto_login = true;
  EXPECT_TRUE(user->login());
  EXPECT_EQ(L"token-0123456789", user->access_token);
  EXPECT_EQ(L"123", user->user_id);
  EXPECT_EQ(L"Tester", user->display_name);
  EXPECT_NE(0u, user->login_tick);
  // An ASSERT, because the next check indexes the first request and must not run on an empty list.
  ASSERT_EQ(1u, user_info_requests());
  EXPECT_EQ("123", fakesite::form_value(api.received(web_api::user_info_path)[0].body, "userid"));
  const std::string log = qel_test::client_log();
  for (const char* line : {"login start time at:", "user:login:------>query userinfo success"})
    EXPECT_NE(std::string::npos, log.find(line)) << line;

  user->logout();
  EXPECT_EQ(L"", user->access_token);
  EXPECT_EQ(L"", user->user_id);
  EXPECT_EQ(L"", user->display_name);
  EXPECT_EQ(qel::utf8_to_wide(api.current_account().username), user->username);
  EXPECT_EQ(qel::utf8_to_wide(api.current_account().password), user->password);
  EXPECT_TRUE(user->auto_login);
}

// In these rows login returns true exactly where a token is kept, and user information is asked
// for exactly where an id is kept. The array row separates the two: its token is not found but its
// id is, so login asks for the user and still returns false. A refused reply clears both fields
// even if a good token precedes the bad value; 4294967296 is 2^32, one more than an unsigned
// 32-bit id can hold.
TEST_F(User, TokenRepliesAfterAnEarlierSignIn) {
  const struct {
    const char* name;
    std::string reply;
    bool result;
    const wchar_t* token;
    const wchar_t* id;
    bool asks_user_info;
  } rows[] = {
      {"id as a number", R"({"access_token":"t1","user_id":123})", true, L"t1", L"123", true},
      {"id as a string", R"({"user_id":"123","access_token":"t1"})", true, L"t1", L"123", true},
      {"nested", R"({"outer":{"inner":{"user_id":123},"access_token":"t2"}})", true, L"t2", L"123", true},
      {"in an array: not entered", R"({"list":[{"access_token":"t9"}],"user_id":123})", false, L"", L"123", true},
      {"comment and spaces", "/* grant */ {\"access_token\" : \"t3\"}\n", true, L"t3", L"", false},
      {"error inside a value", R"({"access_token":"t4","user_id":123,"note":"no error"})", false, L"", L"", false},
      {"not JSON", "<html>busy</html>", false, L"", L"", false},
      {"a string as root", R"("access_token")", false, L"", L"", false},
      {"negative id", R"({"access_token":"t5","user_id":-5})", false, L"", L"", false},
      {"id beyond 32 bits", R"({"access_token":"t6","user_id":4294967296})", false, L"", L"", false},
      {"no token", R"({"expires_in":86400})", false, L"", L"", false},
  };
  for (const auto& row : rows) {
    token_reply(row.reply);
    // Put back for every row, so that an empty expected field means this login cleared it and not
    // that an earlier row did.
    earlier_sign_in();
    const std::size_t asked_before = user_info_requests();
    // Starts as the opposite of the expected value, so a login that throws before assigning cannot
    // pass the result check by accident.
    bool result = !row.result;
    // The pair -1 and "no error" stands for no exception: a refused reply is reported through the
    // return value alone.
    EXPECT_EQ((std::pair<int, std::string>{-1, "no error"}),
              qel_test::thrown_io_error([&] { result = user->login(); }))
        << row.name;
    EXPECT_EQ(row.result, result) << row.name;
    EXPECT_EQ(row.token, user->access_token) << row.name;
    EXPECT_EQ(row.id, user->user_id) << row.name;
    EXPECT_EQ(row.asks_user_info ? L"Tester" : L"", user->display_name) << row.name;
    // The first four rows each add one request, so the count is 4 after the array row and stays at
    // 4 from the comment row on.
    EXPECT_EQ(asked_before + (row.asks_user_info ? 1 : 0), user_info_requests()) << row.name;
  }
  // The reply that was not JSON is logged whole, between the two fixed texts.
  EXPECT_NE(std::string::npos, qel_test::client_log().find("Failed to parse:<html>busy</html>error:"));
}

// A failed connection differs from a refused reply: nothing was received, so the token, id and
// name of the earlier sign-in all survive, and login stops before the user-information step.
TEST_F(User, UnreachableSignInIsThrownAgainWithTheFieldsKept) {
  table_with_host("signinhost", api.signin_host());
  earlier_sign_in();
  const auto thrown = qel_test::thrown_io_error([&] { user->login(); });
  EXPECT_EQ(platform::winhttp::error_cannot_connect, thrown.first) << thrown.second;
  EXPECT_EQ(L"old-token", user->access_token);
  EXPECT_EQ(L"9", user->user_id);
  EXPECT_EQ(L"Old", user->display_name);
  EXPECT_EQ(0u, user_info_requests());
  const std::string log = qel_test::client_log();
  // The log has the message followed directly by its number, with no separator. The end and
  // duration lines must be there too, although login leaves by an exception.
  for (const std::string& line : {"logint error,error msg:" + thrown.second + std::to_string(thrown.first),
                                 std::string("login end time at:"), std::string("login last time:")})
    EXPECT_NE(std::string::npos, log.find(line)) << line;
}

TEST_F(User, EmptyTokenReplyFailsWithTheFieldsKept) {
  token_reply("");
  earlier_sign_in();
  // The site now knows the held id 9 under a new name. The display name can change from "Old" to
  // "Old again" only through a user-information request, which shows that login goes on to that
  // step even though the empty reply makes it return false.
  api.set_account({"", "", "", "9", "Old again"});
  EXPECT_FALSE(user->login());
  EXPECT_EQ(L"old-token", user->access_token);
  EXPECT_EQ(L"9", user->user_id);
  EXPECT_EQ(L"Old again", user->display_name);  // the id still held was asked about
}

TEST_F(User, UserInformationThatDoesNotFitIsAnError) {
  // The reply says success but carries no user, so the transport works and the failure comes from
  // the content; that is why the code is 1 and not a WinHTTP number.
  api.http().on("POST", web_api::user_info_path, fakesite::reply::text(fakesite::xml_reply("<status>success</status>")));
  const auto thrown = qel_test::thrown_io_error([&] { user->login(); });
  EXPECT_EQ(1, thrown.first);
  // A result of 0 from rfind with position 0 means the message starts with this text; the length
  // check below then demands that some detail follows it.
  EXPECT_EQ(0u, thrown.second.rfind("查询用户信息失败", 0)) << thrown.second;
  EXPECT_GT(thrown.second.size(), std::string("查询用户信息失败").size());
  // The token arrived before the failure and stays.
  EXPECT_EQ(L"token-0123456789", user->access_token);
  EXPECT_EQ(L"", user->display_name);
}

TEST_F(User, UnreachableUserInformationIsThrownAgain) {
  // Sign-in has a listener of its own; the API host refuses connections.
  table_with_host("apihost", api.api_host());

  const auto thrown = qel_test::thrown_io_error([&] { user->login(); });
  EXPECT_EQ(platform::winhttp::error_cannot_connect, thrown.first) << thrown.second;
  // The token is stored before user information is requested, so a failure in the second step does
  // not undo the first.
  EXPECT_EQ(L"token-0123456789", user->access_token);
}

}  // namespace
