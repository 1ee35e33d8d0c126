// qel::server: the client's web-API client.
//
// Queued work: controllers hand it qel::http_command objects (requests and
// file fetches) with add_command. One request thread sends them one at a time
// through a session of its own: every queued request before any fetch, each
// queue first in, first out; when both queues are empty it sleeps one second.
// A request's reply must pass qel::is_api_reply; it then goes to the command's
// owner, whose callbacks run on the request thread. The server deletes each
// command after running it, whatever the outcome.
//
// Synchronous calls: sign-in, user information, the sensitive-word check, an
// upload's descriptive data, upload activities and categories, the information
// of a video to download, a play item and the user's comments send one POST on
// the caller's thread through a second session (also handed out by http()) and
// return the reply text unchecked. Errors of the HTTP layer and of the URL
// table (qel::io_error) pass to the caller.
//
// The synchronous calls hold their caller (mostly the UI thread), so their
// session waits less than the request thread's: sync_call_limits(). A
// function given to the constructor is told when a caller starts and stops
// waiting on that session (the window shows a wait cursor meanwhile).
//
// Thread safety: add_command, http(), abort() and the synchronous calls may
// be called from any thread; the synchronous session serialises its
// exchanges itself. Destroy the server on a thread that is not its request
// thread: the destructor aborts the exchanges under way (they fail with
// their owners told, callbacks included), waits for the request thread and
// drops what is still queued. It never waits for a slow site.
#pragma once

#include "client/records/view.h"
#include "client/webapi/http_session.h"

#include <boost/shared_ptr.hpp>
#include <boost/thread/recursive_mutex.hpp>
#include <boost/thread/thread.hpp>

#include <functional>
#include <list>
#include <string>

namespace qel {

class http_command;

class server {
 public:
  // The synchronous session's limits: connecting at most 5 s, sending and
  // the reply each at most 10 s without progress, the reply asked for once;
  // so a stalled site gives the caller back within 15 s.
  static http_limits sync_call_limits();

  // Creates both sessions, then starts the request thread. An io_error from
  // making a session passes to the caller and no thread is started.
  // `on_sync_wait` (may be empty) is called with true before and false after
  // each exchange of the synchronous session, on the caller's thread.
  explicit server(const http_limits& sync_limits = sync_call_limits(),
                  std::function<void(bool waiting)> on_sync_wait = {});
  virtual ~server();
  server(const server&) = delete;
  server& operator=(const server&) = delete;

  // Queues a command and takes ownership of it. A command whose request URL,
  // body and method are all empty goes to the fetch queue.
  void add_command(http_command* command);

  // The client's application id, sent as "client_id" with the calls.
  static const wchar_t* client_id();

  // The session of the synchronous calls, for callers' own exchanges.
  boost::shared_ptr<http_session> http();

  // Ends the exchanges of both sessions, under way and to come, for good: for
  // an owner about to release the server whose threads must not wait for
  // the site. Any thread.
  void abort();

  // The password grant (reply: the token JSON). The user record's `username`
  // and `password` are sent, URL-encoded.
  template <class User>
  std::string login(const User& user) {
    return login(user.username, user.password);
  }
  std::string login(const std::wstring& username, const std::wstring& password);
  std::string query_user_info(std::wstring userid);
  // True when the check's reply contains "ok".
  bool sensitive_check(const std::wstring& description, const std::wstring& title, const std::wstring& tags);
  std::string uploadmeta(const view::meta& meta, const std::wstring& url);
  std::string query_upload_active();
  // The body is the UI text table's category query, read at each call.
  std::string query_upload_category();
  std::string query_downvideo_info(const std::wstring& video_id);
  std::string query_play_item(const std::wstring& url, const std::wstring& video_id);
  // The e-mail is URL-encoded.
  std::string get_my_comment(const std::wstring& url, const std::wstring& email, int page);

 private:
  void __request_thread();
  // Take and run the first command of a queue; false when the queue is empty.
  bool __run_request();
  bool __run_fetch();
  http_command* __take(std::list<http_command*>& queue);
  // Runs one step of a command, reports its errors to the command and deletes it.
  void __run(http_command* command, const std::function<void(http_command&)>& step);
  // One synchronous POST; `call` names the operation in the error of a
  // missing reply.
  std::string __post(const std::wstring& url, const std::wstring& body, const char* call);

  std::list<http_command*> requests_;
  std::list<http_command*> downloads_;
  boost::recursive_mutex queue_lock_;
  boost::shared_ptr<http_session> sync_session_;
  boost::shared_ptr<http_session> thread_session_;
  boost::thread thread_;
};

}  // namespace qel
