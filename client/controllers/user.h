// qel::user: the client's one signed-in user: the sign-in name and password
// the sign-in dialog puts in, the access token and user id the site's token
// reply gives for them, and the display name the user-information reply
// gives. Nothing of it is written to disk.
//
// login runs the password grant and then, when a user id is known, the
// user-information request, both on the calling thread through the server's
// synchronous session; it returns whether the token reply gave a token.
// Signed in means access_token is not empty; logout signs out and keeps
// username, password and auto_login.
//
// Every token reply that arrives replaces access_token, user_id and
// display_name: they are cleared first, so a refused sign-in never leaves an
// earlier user's token behind. A transport failure or an empty reply leaves
// them as they were (login then returns false, and asks for the display name
// of the user id still held).
//
// Failures (qel::io_error):
//   the password grant's error with its record, logged with the timing and
//     thrown again with the same code and message (an empty reply: code 0,
//     "server::login-->返回空数据");
//   an XML parser failure during the grant: code 1, "登录服务器失败.";
//   a user-information reply that does not fit its binding: code 1,
//     "查询用户信息失败" followed by the binding's text;
//   the user-information request's error with its record, thrown again.
//
// Its operations are in user_controler.cpp (that file's name is part of the
// errors they raise). The web-API client does not include it: its sign-in
// takes any record with a username and a password.
//
// Thread safety: none. login and logout run on the UI thread; readers of the
// token read it there, or after the UI thread started their work. Copies copy
// every field, the server pointer too.
#pragma once

#include <cstdint>
#include <string>

namespace Json {
class Value;
}

namespace qel {

class server;

class user {
 public:
  // The server is not owned and must outlive the user.
  explicit user(qel::server* server);
  virtual ~user() = default;

  bool login();
  // Clears display_name, access_token and user_id.
  void logout();

  std::wstring username;      // sign-in name as typed, sent as "username"
  std::wstring password;      // sent as "password"
  std::wstring display_name;  // "username" of the user-information reply
  bool auto_login;            // the sign-in dialog's remember-me choice
  std::uint32_t login_tick;   // the tick count when the last login began
  std::wstring access_token;
  std::wstring user_id;       // decimal text
  qel::server* server;

 private:
  // Reads a token reply into the fields; true when it gave a token.
  bool __parse_token(const std::string& reply);
  // Takes "access_token" and "user_id" from `value` and, depth first with
  // member names in byte order, from every object within it.
  void __read_json(const Json::Value& value, const std::string& key);
  // Fetches the display name of user_id.
  bool __query_user_info();
};

}  // namespace qel
