/*
 * Reaches the web API by two separate paths. On the queued path add_command sorts a command into
 * one of two lists, the request thread removes it with __take under queue_lock_, and __run
 * executes its step, turns exceptions into error callbacks and deletes it. On the direct path a
 * call supplies an address and a form body, and __post sends them on the caller's thread. Each
 * path has its own session, so a long queued transfer does not occupy the session of a direct
 * call, while abort ends both.
 */
#include "client/webapi/server.h"

#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/records/transfer_records.h"
#include "client/core/ui_text.h"
#include "client/core/url_encode.h"
#include "client/webapi/http_command.h"
#include "client/webapi/http_session.h"
#include "client/webapi/reply_pattern.h"
#include "client/webapi/url_parser.h"
#include "client/webapi/waiting_session.h"

#include <boost/regex/pattern_except.hpp>
#include <boost/thread/locks.hpp>

#include <memory>
#include <new>

namespace qel {

namespace {

// Opens the form bodies of four calls, which append "&name=value" pairs. It is a plain pointer, so
// they wrap it in std::wstring first: a literal cannot be added to a pointer.
const wchar_t* const client_id_query = L"client_id=9719575656&format=xml";

// Tells a command of a failure that reached the request thread as something
// other than a client error, so that its owner does not wait for ever.
void report_io_error(http_command& command, const char* message) {
  io_error error = make_error<io_error>(0, message);
  // The error is handed over without being thrown, so its place is attached by hand; that place is
  // this helper, and the message tells which failure it was.
  error << boost::throw_function(BOOST_CURRENT_FUNCTION) << boost::throw_file(__FILE__)
        << boost::throw_line(__LINE__);
  command.on_io_error(error);
}

}  // namespace

namespace {

boost::shared_ptr<http_session> sync_session(const http_limits& limits, std::function<void(bool)> on_wait) {
  boost::shared_ptr<http_session> session = create_http_session(limits);
  if (!on_wait) return session;
  return boost::shared_ptr<http_session>(new waiting_session(session, std::move(on_wait)));
}

}  // namespace

http_limits server::sync_call_limits() {
  http_limits limits;
  limits.connect_ms = 5000;
  limits.send_ms = 10000;
  limits.receive_ms = 10000;
  limits.ask_reply_twice = false;
  return limits;
}

server::server(const http_limits& sync_limits, std::function<void(bool)> on_sync_wait)
    : sync_session_(sync_session(sync_limits, std::move(on_sync_wait))), thread_session_(create_http_session()) {
  // Started in the body, once the queues, their lock and both sessions exist, because the thread
  // uses them at once.
  thread_ = boost::thread(&server::__request_thread, this);
}

server::~server() {
  // The request in progress fails at once (its owner is told) instead of
  // holding the join until the site answers or times out; the interruption
  // comes first, so no queued command starts after it.
  thread_.interrupt();
  abort();
  thread_.join();
  // After the join the request thread no longer takes from the lists, so they are walked without
  // the lock. These commands are deleted without an error callback from here.
  for (http_command* command : requests_) delete command;
  for (http_command* command : downloads_) delete command;
}

// The three strings only choose the queue; __run_request asks for them again when it sends. Once
// the lock is released the request thread may run and delete the command at any moment, so the
// caller must not use the pointer afterwards.
void server::add_command(http_command* command) {
  std::wstring url, body, method;
  command->get_request(url, body, method);
  boost::lock_guard<boost::recursive_mutex> hold(queue_lock_);
  if (url.empty() && body.empty() && method.empty())
    downloads_.push_back(command);
  else
    requests_.push_back(command);
}

const wchar_t* server::client_id() { return L"9719575656"; }

boost::shared_ptr<http_session> server::http() { return sync_session_; }

// Leaves the request thread running: it goes on taking commands, whose exchanges then fail one by
// one, until the destructor interrupts it.
void server::abort() {
  sync_session_->abort();
  thread_session_->abort();
}

void server::__request_thread() {
  BOOST_LOG(log::instance()) << "server::__request_thread--->线程启动.";
  try {
    for (;;) {
      // While commands keep coming the sleep below is not reached, so the interruption is also
      // checked here, before another command is taken. The "continue" after a fetch brings the
      // loop back to the requests: with three fetches queued, a request added during the first
      // runs before the second.
      boost::this_thread::interruption_point();
      if (__run_request()) continue;
      if (__run_fetch()) continue;
      // A command added during the sleep waits up to a second. The sleep is an interruption point,
      // so the destructor need not wait it out.
      boost::this_thread::sleep_for(boost::chrono::seconds(1));
    }
  } catch (const boost::thread_interrupted&) {
  }
  BOOST_LOG(log::instance()) << "server::__request_thread--->线程关闭.";
}

// Holds the lock only for the removal, so add_command is not blocked during an exchange. The
// caller now owns the command.
http_command* server::__take(std::list<http_command*>& queue) {
  boost::lock_guard<boost::recursive_mutex> hold(queue_lock_);
  if (queue.empty()) return nullptr;
  http_command* command = queue.front();
  queue.pop_front();
  return command;
}

// True means that a command was taken, even if it failed, so the loop looks for the next one
// without sleeping.
bool server::__run_request() {
  http_command* command = __take(requests_);
  if (!command) return false;
  __run(command, [this](http_command& c) {
    std::wstring url, body, method;
    c.get_request(url, body, method);
    const boost::shared_array<char> reply = thread_session_->send_request(url, body, method);
    // Thrown inside the step, so __run catches it and the command gets on_io_error instead of
    // on_reply.
    if (!is_api_reply(reply.get())) QEL_THROW(io_error, 0, "接口数据错误");
    c.on_reply(std::string(reply.get()));
  });
  return true;
}

bool server::__run_fetch() {
  http_command* command = __take(downloads_);
  if (!command) return false;
  __run(command, [this](http_command& c) {
    std::wstring url, local_path;
    c.get_download(url, local_path);
    thread_session_->get_file(url, local_path);
    c.on_downloaded(local_path);
  });
  return true;
}

// The inner try turns failures of the step into error callbacks. The outer one is needed because a
// handler's own exception is not caught by the handlers beside it: what a callback throws there,
// or an unlisted exception from the step, is logged and the thread lives on for the next command.
void server::__run(http_command* taken, const std::function<void(http_command&)>& step) {
  const std::unique_ptr<http_command> command(taken);
  try {
    try {
      step(*command);
    } catch (const io_error& e) {
      command->on_io_error(e);
    } catch (const data_error& e) {
      command->on_data_error(e);
    } catch (const std::bad_alloc& e) {
      BOOST_LOG_SEV(log::instance(), log::error) << e.what();
      report_io_error(*command, "server::__request_thread--->内存不足,请求未完成");
    } catch (const boost::regex_error& e) {
      BOOST_LOG_SEV(log::instance(), log::error)
          << "regex error!!" << "what:" << e.what() << "code:" << static_cast<int>(e.code());
      report_io_error(*command, "server::__request_thread--->接口数据检查失败");
    }
  } catch (const boost::thread_interrupted&) {
    // Must come before the catch-all: boost::thread_interrupted is no std::exception, and
    // swallowing it would use up the interruption, so the loop would run on and the destructor's
    // join would not return. The command is still deleted as the stack unwinds.
    throw;
  } catch (const std::exception& e) {
    BOOST_LOG_SEV(log::instance(), log::error) << "server::__request_thread--->回调异常:" << e.what();
  } catch (...) {
    BOOST_LOG_SEV(log::instance(), log::error) << "server::__request_thread--->回调异常: 未知异常";
  }
}

// A null reply becomes an io_error naming the call, so "login" gives a message starting
// "server::login". The copy ends at the first NUL.
std::string server::__post(const std::wstring& url, const std::wstring& body, const char* call) {
  const boost::shared_array<char> reply = sync_session_->send_request(url, body, L"POST");
  if (!reply) QEL_THROW(io_error, 0, std::string("server::") + call + "--->返回空数据");
  return std::string(reply.get());
}

std::string server::login(const std::wstring& username, const std::wstring& password) {
  const std::wstring url = L"https://" + CUrlParser::instance()->signin_host() + L"/oauth2/token?";
  return __post(url,
                L"grant_type=password&client_id=9719575656&client_secret=7ea25ab23e87341277351378d74108a1"
                L"&username=" + url_encode(username) + L"&password=" + url_encode(password),
                "login");
}

std::string server::query_user_info(std::wstring userid) {
  const std::wstring url = L"http://" + CUrlParser::instance()->api_host() + L"/user/getuserinfo";
  return __post(url, std::wstring(client_id_query) + L"&userid=" + userid, "query_user_info");
}

// The search is case-sensitive. A failed exchange throws, so false means that a reply did arrive,
// without the text.
bool server::sensitive_check(const std::wstring& description, const std::wstring& title, const std::wstring& tags) {
  const std::wstring url = L"http://" + CUrlParser::instance()->api_host() + L"/general/getverifyfield?";
  const std::string reply = __post(url,
                                   std::wstring(client_id_query) + L"&description=" + url_encode(description) +
                                       L"&title=" + url_encode(title) + L"&tags=" + url_encode(tags),
                                   "sensitive_check");
  return utf8_to_wide(reply).find(L"ok") != std::wstring::npos;
}

std::string server::uploadmeta(const view::meta& meta, const std::wstring& url) {
  // Every value is form-encoded: an id, key or file extension holding "&" or
  // "=" must not add fields of its own.
  const std::wstring body =
      L"title=" + url_encode(meta.title) + L"&pid=" + url_encode(meta.activity.app_key) +
      L"&eid=" + url_encode(meta.activity.event_id) + L"&description=" + url_encode(meta.description) +
      L"&category_id=" + std::to_wstring(meta.category_id) + L"&tags=" + url_encode(meta.tags) +
      L"&user_id=" + url_encode(meta.user_id) + L"&user_name=" + url_encode(meta.user_name) +
      L"&privacy=" + url_encode(meta.privacy) + L"&is_original=" + std::to_wstring(meta.is_original) +
      L"&access_token=" + url_encode(meta.access_token) + L"&id=" + url_encode(meta.id) +
      L"&fileext=" + url_encode(meta.file_ext) + L"&raw_md5=" + url_encode(meta.raw_md5) +
      L"&ip=" + url_encode(meta.ip);
  return __post(url, body, "uploadmeta");
}

std::string server::query_upload_active() {
  return __post(CUrlParser::instance()->uploadactive_url(), ui_text[ui_text_table::upload_activity_query],
                "query_upload_active");
}

std::string server::query_upload_category() {
  return __post(CUrlParser::instance()->uploadcate_url(), ui_text[ui_text_table::upload_category_query],
                "query_upload_category");
}

// The "url" value is written already form-encoded, %3A being ":" and %2F "/": for video_id 12 it
// decodes to the page /v-12.html on the site host.
std::string server::query_downvideo_info(const std::wstring& video_id) {
  const boost::shared_ptr<CUrlParser> table = CUrlParser::instance();
  return __post(table->downvideo_url(),
                std::wstring(client_id_query) + L"&url=http%3A%2F%2F" + table->site_host() + L"%2Fv-" + video_id +
                    L".html",
                "query_downvideo_info");
}

std::string server::query_play_item(const std::wstring& url, const std::wstring& video_id) {
  return __post(url, std::wstring(client_id_query) + L"&showpath=1&videoId=" + video_id, "query_play_item");
}

std::string server::get_my_comment(const std::wstring& url, const std::wstring& email, int page) {
  return __post(url,
                L"module=post&method=getuserpost&channel=zavik&perpage=20&xml=1&cdata=1&email=" + url_encode(email) +
                    L"&page=" + std::to_wstring(page),
                "get_my_comment");
}

}  // namespace qel
