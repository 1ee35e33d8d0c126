// Inside the WinHTTP stand-in: one HTTP exchange carried by libcurl, driven
// step by step (send, reply head, body) through a curl multi handle so that
// each WinHTTP call waits only for its own step.
//
// Thread safety: one transfer is used by one thread at a time.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace winhttp {

// Milliseconds; 0 is no limit.
struct time_limits {
  int resolve = 0;
  int connect = 60000;
  int send = 30000;
  int receive = 30000;
};

struct transfer_request {
  std::string url;                    // absolute, escaped
  std::string verb;
  std::vector<std::string> headers;   // "Name: value" lines
  std::string body;
  std::string agent;                  // "" sends no User-Agent
  time_limits limits;
  // Set from any thread to end the exchange (error_operation_cancelled).
  std::shared_ptr<const std::atomic<bool>> cancelled;
};

// The PEM file of the process's trusted authorities, "" for the system's.
std::string trusted_certificates();

// The WinHTTP number for a libcurl result; `connected` tells whether the
// connection had been made when it failed.
int error_for(CURLcode code, bool connected);

class transfer {
 public:
  explicit transfer(transfer_request request);
  ~transfer();
  transfer(const transfer&) = delete;
  transfer& operator=(const transfer&) = delete;

  // Each returns 0 or a WinHTTP error number.
  // Connects and sends the request.
  int send();
  // Waits for the final reply head; follows redirects.
  int receive_head();
  // Waits for body bytes; count is 0 at the end of the body.
  int available(std::size_t& count);
  int read(char* buffer, std::size_t size, std::size_t& count);

 private:
  using clock = std::chrono::steady_clock;

  int start();
  // Runs the exchange until ready() holds or it ends; 0, or error_timeout
  // when it made no progress for limit_ms once connected.
  int drive(const std::function<bool()>& ready, int limit_ms);
  void collect_end();
  int failure() const;
  int wait_for_body();
  int follow_redirect(bool& followed);
  void stop();

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
  static int on_connected(void* self, char*, char*, int, int);

  transfer_request request_;
  CURLM* multi_ = nullptr;
  CURL* easy_ = nullptr;
  curl_slist* head_lines_ = nullptr;
  int redirects_ = 0;

  // State of the current attempt (reset by start).
  bool connected_ = false;
  bool head_done_ = false;
  bool ended_ = false;
  CURLcode result_ = CURLE_OK;
  curl_off_t uploaded_ = 0;
  std::string location_;        // Location of the latest reply head
  clock::time_point last_progress_;
  std::string data_;            // body bytes received and not yet read
  std::size_t consumed_ = 0;    // of data_
};

}  // namespace winhttp
}  // namespace platform
