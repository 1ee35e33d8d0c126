// HttpClient: the engine's own HTTP/1.1 client over a TcpDataChannel.
//
// Every operation connects, sends one request with "Connection: close", reads
// one reply and closes the connection hard; network failures are retried (the
// retry count given at construction, plus the first attempt), a refused status
// is not. The GET operations follow 302 replies (at most 10 in one operation,
// each with a fresh attempt budget); the POST operations return a 302's body as
// the answer. Request heads are fixed text (see BuildHead); header fields go out
// as head lines with every request; form fields are sent by the next operation
// only, in every attempt of it. Bodies read into memory must fit 65536 bytes
// and reply heads 2047; file bodies stream through the channel's disk thread.
// Header names of a reply are matched without regard to case.
//
// After a network failure the next attempt waits a little, so that the retries
// outlast a short outage: 50 ms after the first failure of an exchange,
// doubling with each further one, at most 1 s (SetRetryPause changes both). A
// stop ends the pause at once.
//
// Results: HttpOk, HttpBadUrl (no "/" after the host, or a head too long for
// its buffer), HttpNetworkError (the channel's text), HttpFileError (the
// system's text), HttpStatusError (a status other than 200 and 302, an empty or
// broken chunked body, a reply beyond the buffers, too many redirects),
// HttpStopped. GetErrorText tells what failed.
//
// Thread safety: one thread uses a client; only Stop may be called from another
// thread, and makes the running operation return HttpStopped at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/tcp_data_channel.h"

namespace platform {
class file;
}

namespace tarvex {

class IHttpWatch;

enum HttpResult {
  HttpOk = 0,
  HttpBadUrl = 1,
  HttpNetworkError = 2,
  HttpFileError = 3,
  HttpStatusError = 4,
  HttpStopped = 5,
};

class HttpClient {
 public:
  static constexpr int HeadBufferSize = 2048;
  static constexpr int BodyBufferSize = 65536;
  static constexpr int MaxRedirects = 10;
  static constexpr int ProgressPeriodMs = 2000;
  static constexpr int FirstRetryPauseMs = 50;
  static constexpr int MaxRetryPauseMs = 1000;

  // owner may be null. reserved is carried to the channel and not used.
  HttpClient(IHttpWatch* owner, int socketBuffer, int timeoutMs, int retries, int reserved);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A name already present keeps its first value. Both return 1.
  int AddHeader(const std::string& name, const std::string& value);
  int AddFormField(const std::string& name, const std::string& value);

  // Any thread: ends the running operation with HttpStopped.
  void Stop();

  // The pause after the first network failure of an exchange and the longest
  // one (milliseconds; each further failure doubles the pause up to maxMs).
  void SetRetryPause(int firstMs, int maxMs);
  // The pause after the given count of network failures in a row (from 1).
  int RetryPauseMs(int failures) const;

  // GET; the body (at most length bytes of it) into buffer, not terminated;
  // length becomes the count copied.
  int GetToMemory(const std::string& url, char* buffer, int& length);
  // GET; the body into a new file at path.
  int GetToFile(const std::string& path, const std::string& url);
  // POST of the form fields (application/x-www-form-urlencoded); the reply's
  // body into buffer as for GetToMemory.
  int PostForm(const std::string& url, char* buffer, int& length);
  // POST multipart/form-data of the stretch [offset, offset + slice) of a file
  // as the field partName (slice -1 or past the end: to the end of the file).
  int PostFile(const std::string& url, char* buffer, int& length, const std::string& path,
               const std::string& partName, std::int64_t offset, std::int64_t slice);
  // GET of the head only: the final URL after redirects into buffer (length
  // becomes its size, cut to the buffer) and the announced Content-Length
  // (-1 when none) into size.
  int Probe(const std::string& url, char* buffer, int& length, std::int64_t& size);

  const std::string& GetErrorText() const { return errorText_; }
  int GetStatusCode() const { return statusCode_; }

 private:
  enum BodyKind { BodyNone = 0, BodyMultipart = 1, BodyForm = 2 };
  enum class Next { Done, Retry, Redirect };

  // Runs attempts until one is Done, the budget is spent or a stop comes;
  // a Redirect renews the budget. Closes the channel; HttpStopped after a stop.
  int RunAttempts(const std::function<Next(int& result)>& attempt);
  // Waits ms milliseconds, or until a stop.
  void PauseBeforeRetry(int ms);
  // Clears the stop flag and readies the request body (the form fields, once).
  void BeginOperation(const std::string& url, bool sendsForm);
  // Connect, request and reply head, to the target URL.
  int Exchange(BodyKind kind, const char* method);
  // After the head: the attempt's end, or nothing when the body is to be read.
  std::optional<Next> AfterHead(int result, bool followRedirects) const;
  Next AfterBody(int result) const;
  int ParseUrl(const std::string& url);
  bool BuildHead(BodyKind kind, const char* method);
  std::string BuildFormBody();
  int Connect(const std::string& url, BodyKind kind, const char* method);
  int SendRequest();
  int ReadHead(int timeoutMs);
  int ParseStatus();
  int ReadResponse(char* buffer, int* length);
  int ReceiveFileBody(const platform::file& file);
  int ReceiveChunkedToFile(const platform::file& file);
  int ReceiveToCloseIntoFile(const platform::file& file);
  bool WriteAt(const platform::file& file, const char* bytes, std::size_t count, std::int64_t at);
  int ChannelFailure(int code);
  int LimitFailure(const char* text);
  void ReportProgress(std::int64_t bytes, bool force);
  static void OnMonitor(void* client, const std::int64_t* bytes);

  IHttpWatch* const owner_;
  const int socketBuffer_;
  const int timeoutMs_;
  const int retries_;
  std::unique_ptr<TcpDataChannel> channel_;

  int statusCode_ = 200;
  std::string targetUrl_;
  std::string path_;
  std::string host_;
  int port_ = 80;
  std::int64_t contentLength_ = 0;
  bool chunked_ = false;  // the reply head says Transfer-Encoding: chunked
  std::map<std::string, std::string> headers_;
  std::map<std::string, std::string> formFields_;
  std::atomic<bool> stop_{false};
  std::mutex pauseLock_;  // with pauseWake_, lets Stop end a pause
  std::condition_variable pauseWake_;
  int firstRetryPauseMs_ = FirstRetryPauseMs;
  int maxRetryPauseMs_ = MaxRetryPauseMs;
  std::string errorText_;

  std::string head_;         // the request head of the current attempt
  std::string requestBody_;  // the form body, built once per operation
  std::int64_t requestLength_ = 0;
  std::vector<char> headBuffer_;
  std::vector<char> bodyBuffer_;
  int headLength_ = 0;
  int bodyLength_ = 0;
  bool final_ = false;  // the failure would repeat: no further attempt
  std::uint32_t lastProgressTick_ = 0;
};

}  // namespace tarvex
