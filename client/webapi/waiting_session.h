// qel::waiting_session: a session that says when its caller starts and stops
// waiting. Each operation of the session it wraps runs between
// on_wait(true) and on_wait(false), on the calling thread, also when the
// operation throws; the window uses it to show a wait cursor while a call
// holds the UI thread.
//
// Thread safety: as the wrapped session; on_wait runs on each caller's thread.
#pragma once

#include "client/webapi/http_session.h"

#include <functional>

namespace qel {

class waiting_session : public http_session {
 public:
  waiting_session(boost::shared_ptr<http_session> inner, std::function<void(bool waiting)> on_wait);

  void get_file(const std::wstring& url, const std::wstring& local_path) override;
  boost::shared_array<char> send_request(const std::wstring& url, const std::wstring& body,
                                         const std::wstring& verb) override;
  void abort() override;

 private:
  boost::shared_ptr<http_session> inner_;
  std::function<void(bool)> on_wait_;
};

}  // namespace qel
