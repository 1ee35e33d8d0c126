// The request log "123.txt": one line "123.txt" per served request. The file is
// emptied when the service starts, and emptied again whenever the next line would
// take it past its size limit, so it never grows without bound.
//
// Thread safety: record() may be called from several threads at once (the
// connection threads); each line is written whole.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace checksvc {

class request_log {
 public:
  static constexpr std::uint64_t default_limit = 1024 * 1024;

  // Creates or empties the file. When it cannot be opened, error() says why and
  // record() does nothing.
  explicit request_log(const std::string& path, std::uint64_t limit = default_limit);
  ~request_log();
  request_log(const request_log&) = delete;
  request_log& operator=(const request_log&) = delete;

  bool is_open() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

  // Appends the line for one served request.
  void record();

 private:
  int fd_ = -1;
  std::mutex mutex_;  // guards size_ and the emptying
  std::uint64_t size_ = 0;
  std::uint64_t limit_;
  std::string error_;
};

}  // namespace checksvc
