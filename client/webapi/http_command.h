// qel::http_command: one queued unit of work for the server, either a request
// (URL, form body and method) or a file fetch (download URL and local path),
// that forwards its outcome to the command that owns it.
//
// Controllers make one with new, fill it with set_request or set_download and
// give it to qel::server::add_command, which owns and deletes it after running
// it. The owning command is never owned and must outlive it.
//
// Thread safety: filled by one thread, then run by the server's request thread.
#pragma once

#include "client/webapi/controler.h"

#include <string>

namespace qel {

class http_command final {
 public:
  explicit http_command(controler::command* owner) : owner_(owner) {}

  void get_download(std::wstring& url, std::wstring& local_path) const;
  void get_request(std::wstring& url, std::wstring& body, std::wstring& method) const;
  // Makes it a fetch: the request fields are emptied.
  void set_download(const std::wstring& url, const std::wstring& local_path);
  // Makes it a request: the download fields are emptied.
  void set_request(const std::wstring& url, const std::wstring& body, const std::wstring& method);

  void on_downloaded(const std::wstring& local_path) { owner_->on_downloaded(local_path); }
  void on_reply(const std::string& reply) { owner_->execute(reply); }
  void on_data_error(const data_error& error) { owner_->on_data_error(error); }
  // The error of a fetch names the file it was meant for.
  void on_io_error(const io_error& error);

 private:
  std::wstring request_url_;
  std::wstring download_url_;
  std::wstring local_path_;
  std::wstring method_;
  std::wstring body_;
  controler::command* owner_;
};

}  // namespace qel
