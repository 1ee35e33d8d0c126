/*
 * Holds either a request or a fetch: each setter empties the fields of the other kind, and the
 * error path relies on that to tell which one it has.
 */
#include "client/webapi/http_command.h"

namespace qel {

void http_command::get_download(std::wstring& url, std::wstring& local_path) const {
  url = download_url_;
  local_path = local_path_;
}

void http_command::get_request(std::wstring& url, std::wstring& body, std::wstring& method) const {
  url = request_url_;
  body = body_;
  method = method_;
}

void http_command::set_download(const std::wstring& url, const std::wstring& local_path) {
  download_url_ = url;
  local_path_ = local_path;
  request_url_.clear();
  body_.clear();
  method_.clear();
}

void http_command::set_request(const std::wstring& url, const std::wstring& body, const std::wstring& method) {
  request_url_ = url;
  body_ = body;
  method_ = method;
  download_url_.clear();
  local_path_.clear();
}

void http_command::on_io_error(const io_error& error) {
  // Either download field being set makes it a fetch, whose error must carry the local path; a
  // command never filled reports like a request.
  if (download_url_.empty() && local_path_.empty())
    owner_->on_io_error(error);
  else
    owner_->on_fetch_failed(local_path_, error);
}

}  // namespace qel
