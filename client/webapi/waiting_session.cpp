/*
 * Wraps the two transfers of an inner session in a scope object whose constructor reports the
 * start of the wait and whose destructor reports its end, so a return and a throw take the same
 * path.
 */
#include "client/webapi/waiting_session.h"

namespace qel {

namespace {

// on_wait(true) now, on_wait(false) however the operation ends.
class waiting {
 public:
  explicit waiting(const std::function<void(bool)>& on_wait) : on_wait_(on_wait) {
    if (on_wait_) on_wait_(true);
  }
  ~waiting() {
    if (on_wait_) on_wait_(false);
  }
  waiting(const waiting&) = delete;
  waiting& operator=(const waiting&) = delete;

 private:
  const std::function<void(bool)>& on_wait_;
};

}  // namespace

waiting_session::waiting_session(boost::shared_ptr<http_session> inner, std::function<void(bool)> on_wait)
    : inner_(std::move(inner)), on_wait_(std::move(on_wait)) {}

void waiting_session::get_file(const std::wstring& url, const std::wstring& local_path) {
  // Named, so that it lives until the call below returns; an unnamed temporary would end the wait
  // at once.
  const waiting wait(on_wait_);
  inner_->get_file(url, local_path);
}

boost::shared_array<char> waiting_session::send_request(const std::wstring& url, const std::wstring& body,
                                                        const std::wstring& verb) {
  const waiting wait(on_wait_);
  return inner_->send_request(url, body, verb);
}

// Passed straight on, with no on_wait calls.
void waiting_session::abort() { inner_->abort(); }

}  // namespace qel
