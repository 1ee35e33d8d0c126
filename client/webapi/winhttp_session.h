// qel::winhttp: the one implementation of qel::http_session, over the
// platform's WinHTTP calls (platform/winhttp).
//
// Each operation opens its own connection and request and closes both before
// it returns or throws; the session handle lives as long as the object. The
// object stays usable after a failure.
//
// Thread safety: any thread may call it. send_request keeps its handles in the
// object, so each operation holds the object's lock: operations from several
// threads run one after the other.
#pragma once

#include "client/webapi/http_session.h"
#include "platform/winhttp/winhttp.h"

#include <boost/thread/mutex.hpp>

#include <cstddef>

namespace qel {

class winhttp : public http_session {
 public:
  // The fixed size of send_request's reply block: the reply and its NUL.
  static const std::size_t reply_capacity = 1048576;
  // The user agent of every request.
  static const wchar_t* const user_agent;

  // Opens the session; throws qel::io_error when it cannot.
  winhttp();
  ~winhttp() override;
  winhttp(const winhttp&) = delete;
  winhttp& operator=(const winhttp&) = delete;

  void get_file(const std::wstring& url, const std::wstring& local_path) override;
  boost::shared_array<char> send_request(const std::wstring& url, const std::wstring& body,
                                         const std::wstring& verb) override;
  void abort() override;

 private:
  boost::mutex lock_;  // held for a whole operation
  platform::winhttp::handle session_ = nullptr;
  // The request and connection of the send_request in progress (none between).
  platform::winhttp::handle request_ = nullptr;
  platform::winhttp::handle connection_ = nullptr;
};

}  // namespace qel
