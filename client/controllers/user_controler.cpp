/*
 * Signs the user in with two requests, one after the other. login sends the credentials,
 * __parse_token lets __read_json pick the token and id out of the reply, and __query_user_info
 * then turns the id into a display name. The steps are linked through the user_id field, not
 * through the first step's result. An io_error that carries a record is thrown again as a new one
 * with the same code and message; one without a record is swallowed.
 */
#include "client/controllers/user.h"

#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/webapi/info_replies.h"
#include "client/webapi/server.h"
#include "platform/win32/tick.h"

#include <json/json.h>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <sstream>

namespace qel {

user::user(qel::server* server) : auto_login(false), login_tick(0), server(server) {}

bool user::login() {
  login_tick = platform::tick_count();
  BOOST_LOG(log::instance()) << "login start time at:" << login_tick;

  bool result = false;
  try {
    result = __parse_token(server->login(*this));
  } catch (const xercesc::XMLException&) {
    // Leaves login directly: the io_error handler below belongs to the same try block and does not
    // catch what this handler throws.
    QEL_THROW(io_error, 1, "登录服务器失败.");
  } catch (const io_error& e) {
    const exception_param* param = error_param(e);
    if (param) {
      BOOST_LOG(log::instance()) << "logint error,error msg:" << param->message << param->code;
      const std::uint32_t end = platform::tick_count();
      BOOST_LOG(log::instance()) << "login end time at:" << end;
      // The unsigned difference stays right when the tick count wraps once: a start of 4294967290
      // and an end of 10 give 16.
      BOOST_LOG(log::instance()) << "login last time:" << (end - login_tick) << "ms";
      QEL_THROW(io_error, param->code, param->message);
    }
    // An error without a record says nothing to report: the sign-in failed.
  }

  // Without an id there is no one to ask about.
  if (!user_id.empty()) {
    // The returned value is not used; only a throw from here changes how login ends, even when a
    // token was already obtained.
    __query_user_info();
    BOOST_LOG(log::instance()) << "user:login:------>query userinfo success";
  }
  return result;
}

void user::logout() {
  display_name.clear();
  access_token.clear();
  user_id.clear();
}

bool user::__parse_token(const std::string& reply) {
  // An empty reply carries nothing: the sign-in failed, the fields stay.
  if (reply.empty()) {
    BOOST_LOG(log::instance()) << "Failed to parse:" << reply << "error:empty reply";
    return false;
  }
  access_token.clear();
  user_id.clear();
  display_name.clear();

  // The site's refusals carry "error"; so may anything else that mentions it.
  if (reply.find("error") != std::string::npos) return false;

  Json::CharReaderBuilder reader;  // comments allowed, any root, nesting bounded
  Json::Value root;
  std::string errors;
  std::istringstream in(reply);
  if (!Json::parseFromStream(reader, in, &root, &errors)) {
    BOOST_LOG(log::instance()) << "Failed to parse:" << reply << "error:" << errors;
    return false;
  }
  try {
    // The root has no member name, and "." matches neither key looked for, so a reply that is a
    // bare string or number sets nothing.
    __read_json(root, ".");
  } catch (const Json::Exception& e) {
    // A number that no user id can be (negative, beyond 32 bits).
    BOOST_LOG_SEV(log::instance(), log::error) << "user::__parse_token--->" << e.what() << " in " << reply;
    // The walk may have stored a token before it threw: "access_token" sorts before "user_id", so
    // {"access_token":"T","user_id":-1} arrives here with T already set.
    access_token.clear();
    user_id.clear();
    return false;
  }
  return !access_token.empty();
}

// `key` is the name under which `value` was found. A later match overwrites an earlier one:
// {"data":{"user_id":7},"user_id":9} is walked "data" first and ends with 9.
void user::__read_json(const Json::Value& value, const std::string& key) {
  switch (value.type()) {
    case Json::stringValue:
      if (key == "access_token")
        access_token = utf8_to_wide(value.asString());
      else if (key == "user_id")
        user_id = utf8_to_wide(value.asString());
      break;
    case Json::intValue:
      if (key == "user_id") {
        std::wostringstream text;
        text << value.asUInt();  // throws for a negative or too large number
        user_id = text.str();
      }
      break;
    case Json::objectValue: {
      std::vector<std::string> names = value.getMemberNames();
      std::sort(names.begin(), names.end());
      for (const std::string& name : names) __read_json(value[name], name);
      break;
    }
    default:
      break;
  }
}

bool user::__query_user_info() {
  std::string reply;
  try {
    reply = server->query_user_info(user_id);
  } catch (const io_error& e) {
    const exception_param* param = error_param(e);
    // Without a record there is nothing to pass on, so display_name stays as it was and login goes
    // on.
    if (!param) return true;
    BOOST_LOG(log::instance()) << param->code << param->message;
    QEL_THROW(io_error, param->code, param->message);
  }
  try {
    display_name = utf8_to_wide(read_userinfo_reply(reply)->data().username());
  } catch (const xml_schema::exception& e) {
    std::ostringstream text;
    // The streamed form carries the binding's diagnostics, which what() would not give.
    text << e;
    QEL_THROW(io_error, 1, "查询用户信息失败" + text.str());
  }
  return true;
}

}  // namespace qel
