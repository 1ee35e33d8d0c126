/*
 * Runs HTTP/1.1 requests over a TcpDataChannel, with retries and redirects, and delivers the
 * answer to memory or a file. An operation calls BeginOperation to reset the per-call state and
 * fix the form body, then hands RunAttempts a lambda for one attempt. AfterHead and AfterBody turn
 * a step's result into the loop's next move. The steps share members: Connect needs
 * requestLength_, ReadHead leaves the first body bytes in bodyBuffer_ and the length in
 * contentLength_, and the body readers go on from there. Stop may come from another thread while
 * an operation runs.
 */
#include "engine/http_client.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/chunk_decoder.h"
#include "engine/http_watch.h"
#include "engine/text.h"
#include "platform/win32/file.h"

namespace tarvex {
namespace {

const char kBadUrl[] = "URL格式错误";
const char kUrlTooLong[] = "URL过长：请求头超过2047字节";
const char kHeadTooLong[] = "响应头超过2047字节";
const char kBodyTooLong[] = "响应内容超过65536字节";
const char kBadChunks[] = "响应分块格式错误";
const char kBadLength[] = "响应的Content-Length无效";
const char kTooManyRedirects[] = "重定向超过10次";
const char kOffsetPastEnd[] = "文件偏移超出文件长度";

// "submit=上传" and the multipart trailer carry the two characters as UTF-8.
const char kSubmitField[] = "submit=\xE4\xB8\x8A\xE4\xBC\xA0";
// Two dashes longer than the boundary named in BuildHead, because a multipart delimiter line is
// "--" followed by the boundary; change both together.
const char kBoundaryLine[] = "-----------------------------7b4a6d158c9\r\n";

// The value of the first head line whose name is `name` (given with its
// colon), past the blanks that may open it; null when there is none. Header
// names are matched without regard to case, as HTTP has them; the status line
// never matches.
const char* FindHeadValue(const char* head, const char* name) {
  const std::size_t length = std::strlen(name);
  for (const char* line = std::strstr(head, "\r\n"); line; line = std::strstr(line + 2, "\r\n")) {
    if (strncasecmp(line + 2, name, length) != 0) continue;
    const char* value = line + 2 + length;
    while (*value == ' ' || *value == '\t') ++value;
    return value;
  }
  return nullptr;
}

std::string LineFrom(const char* start) {
  const char* end = std::strstr(start, "\r\n");
  return end ? std::string(start, end) : std::string(start);
}

// A head value up to its line's end, without the blanks that may close it.
std::string ValueFrom(const char* start) {
  std::string value = LineFrom(start);
  // For a value of blanks alone, find_last_not_of gives npos, npos + 1 wraps to 0 and the whole
  // string is erased.
  value.erase(value.find_last_not_of(" \t") + 1);
  return value;
}

}  // namespace

HttpClient::HttpClient(IHttpWatch* owner, int socketBuffer, int timeoutMs, int retries,
                       int reserved)
    : owner_(owner),
      socketBuffer_(socketBuffer),
      timeoutMs_(timeoutMs),
      retries_(retries < 0 ? 0 : retries),
      headBuffer_(HeadBufferSize),
      bodyBuffer_(BodyBufferSize) {
  ChannelParams params;
  params.connectTimeout = params.sendTimeout = params.recvTimeout = timeoutMs;
  params.bufferSize = socketBuffer;
  params.reserved = reserved;
  channel_ = std::make_unique<TcpDataChannel>(params);
}

HttpClient::~HttpClient() = default;

int HttpClient::AddHeader(const std::string& name, const std::string& value) {
  // BuildHead only reads headers_, so a header goes with later operations too, while BuildFormBody
  // empties the form fields once they are used.
  headers_.emplace(name, value);
  return 1;
}

int HttpClient::AddFormField(const std::string& name, const std::string& value) {
  formFields_.emplace(name, value);
  return 1;
}

void HttpClient::Stop() {
  {
    // Under the pause lock, so that a pause about to begin sees the flag.
    std::lock_guard<std::mutex> guard(pauseLock_);
    stop_ = true;
  }
  pauseWake_.notify_all();
  // Comes after the flag is set: the thread whose transfer is broken off finds stop_ true and so
  // does not take the abort for a close by the server.
  channel_->Abort();
}

void HttpClient::SetRetryPause(int firstMs, int maxMs) {
  firstRetryPauseMs_ = std::max(firstMs, 0);
  maxRetryPauseMs_ = std::max(maxMs, firstRetryPauseMs_);
}

int HttpClient::RetryPauseMs(int failures) const {
  std::int64_t pause = firstRetryPauseMs_;
  // With a first pause of 500 and a limit of 3000, failures 1 to 4 give 500, 1000, 2000 and 3000
  // (4000 cut to the limit). Doubling in 64 bits cannot overflow, as it stops once the limit is
  // reached.
  for (int i = 1; i < failures && pause < maxRetryPauseMs_; ++i) pause *= 2;
  return static_cast<int>(std::min<std::int64_t>(pause, maxRetryPauseMs_));
}

void HttpClient::PauseBeforeRetry(int ms) {
  std::unique_lock<std::mutex> guard(pauseLock_);
  // The predicate is tested before sleeping as well as on waking, so a Stop made just before ends
  // the pause at once and a spurious wake does not.
  pauseWake_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stop_.load(); });
}

// ---- steps of an attempt -------------------------------------------------

int HttpClient::ParseUrl(const std::string& url) {
  static const char scheme[] = "http://";
  const std::size_t start = url.find(scheme);
  const std::size_t hostStart = start == std::string::npos ? 0 : start + sizeof scheme - 1;
  const std::size_t slash = url.find('/', hostStart);
  // Both the scheme and a slash after the host are required, so a URL without a path is refused.
  // After the scheme, "host:8080/a?b" gives host_ "host", port_ 8080 and path_ "/a?b"; without a
  // colon the port is 80.
  bool ok = start != std::string::npos && slash != std::string::npos;
  if (ok) {
    path_ = url.substr(slash);
    const std::string hostPart = url.substr(hostStart, slash - hostStart);
    const std::size_t colon = hostPart.find(':');
    host_ = hostPart.substr(0, colon);
    port_ = 80;
    if (colon != std::string::npos) {
      const std::string digits = hostPart.substr(colon + 1);
      char* end = nullptr;
      const long port = std::strtol(digits.c_str(), &end, 10);
      // The number must run to the closing NUL, so "80x" is refused. The range is tested on the
      // long, before the cast to int below can narrow it.
      ok = !digits.empty() && *end == '\0' && port > 0 && port <= 65535;
      port_ = static_cast<int>(port);
    }
    ok = ok && !host_.empty();
  }
  if (!ok) {
    errorText_ = kBadUrl;
    return HttpBadUrl;
  }
  return HttpOk;
}

std::string HttpClient::BuildFormBody() {
  std::string body;
  if (formFields_.empty()) return body;
  for (const auto& field : formFields_) body += field.first + "=" + field.second + "&";
  body += kSubmitField;
  // The fields are used up here; retries and redirects send the finished text kept in requestBody_
  // again. One field a=1 gives "a=1&" followed by the submit field.
  formFields_.clear();
  return body;
}

bool HttpClient::BuildHead(BodyKind kind, const char* method) {
  char first[HeadBufferSize];
  const int size =
      std::snprintf(first, sizeof first,
                    "%s %s HTTP/1.1\r\nHost: %s:%d\r\nConnection: close\r\nOrigin: http://%s:%d\r\n"
                    "User-Agent: vek-client\r\nContent-Length: %lld\r\nCache-Control: no-cache\r\n",
                    method, path_.c_str(), host_.c_str(), port_, host_.c_str(), port_,
                    static_cast<long long>(contentLength_));
  // snprintf returns the length it wanted, not the length it stored, so HeadBufferSize or more
  // means that the text was cut. The headers added below do not count towards this limit.
  if (size < 0 || size >= HeadBufferSize) return false;
  head_.assign(first, static_cast<std::size_t>(size));
  for (const auto& header : headers_) head_ += header.first + ": " + header.second + "\r\n";
  switch (kind) {
    case BodyNone:
      head_ += "\r\n";
      break;
    case BodyMultipart:
      head_ +=
          "Content-Type: multipart/form-data; "
          "boundary=---------------------------7b4a6d158c9\r\n\r\n";
      break;
    case BodyForm:
      head_ += "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
      break;
  }
  return true;
}

int HttpClient::ChannelFailure(int code) {
  errorText_ = TcpDataChannel::GetErrorText(code);
  channel_->Close(true);
  return HttpNetworkError;
}

int HttpClient::LimitFailure(const char* text) {
  errorText_ = text;
  // Marks a failure that is not to be tried again: AfterBody reads the flag and ends the loop.
  // BeginOperation clears it for the next operation.
  final_ = true;
  channel_->Close(true);
  return HttpStatusError;
}

int HttpClient::Connect(const std::string& url, BodyKind kind, const char* method) {
  if (ParseUrl(url) != HttpOk) return HttpBadUrl;
  // Set again on each attempt, because ParseStatus overwrites contentLength_ with the length of
  // the response.
  contentLength_ = requestLength_;
  if (!BuildHead(kind, method)) {
    errorText_ = kUrlTooLong;
    return HttpBadUrl;
  }
  channel_->Close(true);
  // Turns off the monitor that a file transfer of an earlier attempt may have left on, since the
  // same channel object is used again.
  channel_->SetMonitor(false, 0, nullptr, 0, nullptr);
  const int code = channel_->Connect(host_, port_);
  if (code != ChannelOk) return ChannelFailure(code);
  return stop_ ? HttpStopped : HttpOk;
}

int HttpClient::SendRequest() {
  const std::string request = head_ + requestBody_;
  const int code = channel_->SendAll(static_cast<int>(request.size()), request.data());
  if (code != ChannelOk) return ChannelFailure(code);
  return stop_ ? HttpStopped : HttpOk;
}

int HttpClient::ReadHead(int timeoutMs) {
  char* head = headBuffer_.data();
  headLength_ = 0;
  bodyLength_ = 0;
  const char* end = nullptr;
  while (!end) {
    // One byte of the buffer is kept free for the NUL written after the head.
    if (headLength_ >= HeadBufferSize - 1) return LimitFailure(kHeadTooLong);
    int got = 0;
    const int code =
        channel_->Recv(timeoutMs, head + headLength_, HeadBufferSize - 1 - headLength_, &got);
    if (code != ChannelOk) return ChannelFailure(code);
    // The blank line may be split between two receives, so the search starts 3 bytes before the
    // new ones: with 10 bytes held, the last three being CR LF CR, it starts at 7.
    const int from = std::max(0, headLength_ - 3);
    headLength_ += got;
    end = static_cast<const char*>(memmem(head + from, headLength_ - from, "\r\n\r\n", 4));
  }
  const int headEnd = static_cast<int>(end - head) + 4;
  bodyLength_ = headLength_ - headEnd;
  // Body bytes that came with the head have to be copied before the NUL is written below, which
  // overwrites the first of them.
  std::memcpy(bodyBuffer_.data(), head + headEnd, bodyLength_);
  headLength_ = headEnd;
  head[headLength_] = '\0';
  return ParseStatus();
}

int HttpClient::ParseStatus() {
  const char* head = headBuffer_.data();
  const char* blank = std::strchr(head, ' ');
  // "HTTP/1.1 404 Not Found" gives status 404 and the error text "404 Not Found". Without a blank,
  // code points at the closing NUL, atoi gives 0 and the head counts as a failure.
  const char* code = blank ? blank + 1 : head + std::strlen(head);
  statusCode_ = std::atoi(code);
  if (statusCode_ != 200 && statusCode_ != 302) {
    errorText_ = Utf8ToAnsi(LineFrom(code).c_str());
    return HttpStatusError;
  }
  if (statusCode_ == 302) {
    // Without a Location line (or with an empty one) the same URL is asked again.
    const char* location = FindHeadValue(head, "Location:");
    const std::string target = location ? ValueFrom(location) : std::string();
    if (!target.empty()) targetUrl_ = target;
  }
  const char* value = FindHeadValue(head, "Content-Length:");
  // -1 stands for a length that was not announced; the body readers choose their way by it.
  contentLength_ = -1;
  if (value) {
    char* end = nullptr;
    errno = 0;
    const long long length = std::strtoll(value, &end, 10);
    // Refuses a value without digits, one out of range and a negative one, which would otherwise
    // pass for the -1 above.
    if (end == value || errno == ERANGE || length < 0) return LimitFailure(kBadLength);
    contentLength_ = length;
  }
  const char* coding = FindHeadValue(head, "Transfer-Encoding:");
  chunked_ = coding && strcasestr(LineFrom(coding).c_str(), "chunked") != nullptr;
  return HttpOk;
}

int HttpClient::ReadResponse(char* buffer, int* length) {
  char* body = bodyBuffer_.data();
  std::size_t size = 0;
  // Checked before more is received, so an oversized answer costs no further transfer; exactly
  // BodyBufferSize bytes still fit.
  if (contentLength_ > BodyBufferSize) return LimitFailure(kBodyTooLong);
  if (contentLength_ >= 0) {
    // Bytes beyond the announced length are not part of the body.
    size = static_cast<std::size_t>(std::min<std::int64_t>(bodyLength_, contentLength_));
    while (static_cast<std::int64_t>(size) < contentLength_) {
      int got = 0;
      const int code =
          channel_->Recv(0, body + size, static_cast<int>(contentLength_ - size), &got);
      if (code != ChannelOk) return ChannelFailure(code);
      size += static_cast<std::size_t>(got);
    }
  } else {
    ChunkDecoder decoder;
    size = static_cast<std::size_t>(bodyLength_);
    for (;;) {
      const ChunkDecoder::Result result = decoder.Decode(body, size);
      if (result == ChunkDecoder::Done) break;
      if (result == ChunkDecoder::NoChunk) return HttpStatusError;
      if (result == ChunkDecoder::Malformed) {
        errorText_ = kBadChunks;
        return HttpStatusError;
      }
      if (stop_) return HttpStopped;
      // Decoded data and undecoded bytes share the buffer and size counts both, so a full buffer
      // leaves no room to receive the rest of the body.
      if (size >= static_cast<std::size_t>(BodyBufferSize)) return LimitFailure(kBodyTooLong);
      int got = 0;
      const int code =
          channel_->Recv(0, body + size, BodyBufferSize - static_cast<int>(size), &got);
      if (code != ChannelOk) return ChannelFailure(code);
      size += static_cast<std::size_t>(got);
    }
    size = decoder.decoded();
  }
  if (buffer && length) {
    // A body longer than the caller's buffer is cut without an error, and no NUL is added; a
    // negative capacity counts as 0. The length is written only on success, so a retry still finds
    // the caller's capacity in it.
    const int copied = static_cast<int>(std::min<std::size_t>(size, std::max(*length, 0)));
    std::memcpy(buffer, body, copied);
    *length = copied;
  }
  return HttpOk;
}

// ---- file bodies -----------------------------------------------------------

bool HttpClient::WriteAt(const platform::file& file, const char* bytes, std::size_t count,
                         std::int64_t at) {
  if (file.write_at(bytes, count, at)) return true;
  errorText_ = GetLastErrorText();
  return false;
}

void HttpClient::OnMonitor(void* client, const std::int64_t* bytes) {
  // No test of owner_ is needed here, because this monitor is set only when there is an owner.
  static_cast<HttpClient*>(client)->owner_->OnProgress(0, bytes);
}

void HttpClient::ReportProgress(std::int64_t bytes, bool force) {
  if (!owner_) return;
  const auto now =
      static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  // Unsigned subtraction stays right when the 32-bit millisecond count wraps: from 4294967290 to 4
  // is 10 ms.
  if (!force && now - lastProgressTick_ < static_cast<std::uint32_t>(ProgressPeriodMs)) return;
  lastProgressTick_ = now;
  owner_->OnProgress(0, &bytes);
}

int HttpClient::ReceiveFileBody(const platform::file& file) {
  // A retry writes the file afresh.
  if (!file.truncate()) {
    errorText_ = GetLastErrorText();
    return HttpFileError;
  }
  if (contentLength_ < 0)
    return chunked_ ? ReceiveChunkedToFile(file) : ReceiveToCloseIntoFile(file);

  // With a length of 5000 and 300 body bytes already read, 300 are written at offset 0 and
  // RecvFile is asked for the other 4700. Bytes beyond the length are dropped.
  const std::int64_t inHead = std::min<std::int64_t>(bodyLength_, contentLength_);
  if (!WriteAt(file, bodyBuffer_.data(), static_cast<std::size_t>(inHead), 0)) return HttpFileError;
  if (owner_) channel_->SetMonitor(true, ProgressPeriodMs, &HttpClient::OnMonitor, 0, this);
  const int code = channel_->RecvFile(file, inHead, contentLength_ - inHead);
  if (code != ChannelOk) return ChannelFailure(code);
  return HttpOk;
}

int HttpClient::ReceiveChunkedToFile(const platform::file& file) {
  char* body = bodyBuffer_.data();
  std::size_t size = static_cast<std::size_t>(bodyLength_);
  std::int64_t written = 0;
  ChunkDecoder decoder;
  lastProgressTick_ = 0;
  for (;;) {
    const ChunkDecoder::Result result = decoder.Decode(body, size);
    if (!WriteAt(file, body, decoder.decoded(), written)) return HttpFileError;
    written += static_cast<std::int64_t>(decoder.decoded());
    decoder.DropDecoded(body, size);
    ReportProgress(written, result != ChunkDecoder::NeedMore);
    if (result == ChunkDecoder::Done) return HttpOk;
    if (result == ChunkDecoder::NoChunk) return HttpStatusError;
    // After DropDecoded only undecoded bytes remain, so a full buffer holds a size line that has
    // not ended.
    if (result == ChunkDecoder::Malformed || size >= static_cast<std::size_t>(BodyBufferSize)) {
      errorText_ = kBadChunks;
      return HttpStatusError;
    }
    int got = 0;
    const int code = channel_->Recv(0, body + size, BodyBufferSize - static_cast<int>(size), &got);
    if (code != ChannelOk) return ChannelFailure(code);
    size += static_cast<std::size_t>(got);
  }
}

int HttpClient::ReceiveToCloseIntoFile(const platform::file& file) {
  // Without a length the body ends where the server closes the connection.
  std::int64_t written = bodyLength_;
  if (!WriteAt(file, bodyBuffer_.data(), static_cast<std::size_t>(bodyLength_), 0))
    return HttpFileError;
  lastProgressTick_ = 0;
  for (;;) {
    int got = 0;
    const int code = channel_->Recv(0, bodyBuffer_.data(), BodyBufferSize, &got);
    // An aborted channel marks the end of the body unless stop_ is set; then it came from Stop and
    // is a failure.
    if (code == ChannelAborted && !stop_) break;
    if (code != ChannelOk) return ChannelFailure(code);
    if (!WriteAt(file, bodyBuffer_.data(), static_cast<std::size_t>(got), written))
      return HttpFileError;
    written += got;
    ReportProgress(written, false);
  }
  ReportProgress(written, true);
  return HttpOk;
}

// ---- operations ------------------------------------------------------------

void HttpClient::BeginOperation(const std::string& url, bool sendsForm) {
  stop_ = false;
  final_ = false;
  targetUrl_ = url;
  requestBody_ = sendsForm ? BuildFormBody() : std::string();
  requestLength_ = static_cast<std::int64_t>(requestBody_.size());
}

int HttpClient::Exchange(BodyKind kind, const char* method) {
  int result = Connect(targetUrl_, kind, method);
  if (result == HttpOk) result = SendRequest();
  if (result == HttpOk) result = ReadHead(0);
  return result;
}

std::optional<HttpClient::Next> HttpClient::AfterHead(int result, bool followRedirects) const {
  // Either the server has answered with another status or a limit was passed, so the request is
  // not repeated; a broken connection is.
  if (result == HttpStatusError) return Next::Done;
  if (result != HttpOk) return Next::Retry;
  if (followRedirects && statusCode_ == 302) return Next::Redirect;
  return std::nullopt;
}

HttpClient::Next HttpClient::AfterBody(int result) const {
  // A body that failed is requested again from its start, unless LimitFailure has set final_.
  return result == HttpOk || final_ ? Next::Done : Next::Retry;
}

int HttpClient::RunAttempts(const std::function<Next(int& result)>& attempt) {
  int attempts = retries_ + 1;
  int redirects = 0;
  int networkFailures = 0;  // in a row, at the current target
  int result = HttpOk;
  while (!stop_ && attempts > 0) {
    --attempts;
    const Next next = attempt(result);
    if (next == Next::Done) break;
    if (next == Next::Redirect) {
      if (++redirects > MaxRedirects) {
        errorText_ = kTooManyRedirects;
        result = HttpStatusError;
        break;
      }
      // A new target gets the full number of attempts again, three when retries_ is 2. The count
      // of redirects is not reset, and that is what ends a circle of redirects.
      attempts = retries_ + 1;
      networkFailures = 0;
    } else if (result == HttpNetworkError && attempts > 0) {
      PauseBeforeRetry(RetryPauseMs(++networkFailures));
    }
  }
  channel_->Close(true);
  // A Stop wins even over an attempt that has just succeeded: the caller then gets HttpStopped.
  if (stop_) {
    stop_ = false;
    return HttpStopped;
  }
  return result;
}

int HttpClient::GetToMemory(const std::string& url, char* buffer, int& length) {
  BeginOperation(url, true);
  return RunAttempts([&](int& result) {
    result = Exchange(BodyNone, "GET");
    if (const auto next = AfterHead(result, true)) return *next;
    result = ReadResponse(buffer, &length);
    return AfterBody(result);
  });
}

int HttpClient::PostForm(const std::string& url, char* buffer, int& length) {
  BeginOperation(url, true);
  return RunAttempts([&](int& result) {
    result = Exchange(BodyForm, "POST");
    if (const auto next = AfterHead(result, false)) return *next;
    result = ReadResponse(buffer, &length);  // a 302's body is the answer too
    return AfterBody(result);
  });
}

int HttpClient::Probe(const std::string& url, char* buffer, int& length, std::int64_t& size) {
  BeginOperation(url, true);
  return RunAttempts([&](int& result) {
    result = Exchange(BodyNone, "GET");
    // Closed as soon as the head is in, since only the length and the final URL are wanted; size
    // becomes -1 when no length was announced.
    channel_->Close(true);
    if (const auto next = AfterHead(result, true)) return *next;
    size = contentLength_;
    // The URL is cut to the caller's capacity and gets no closing NUL, so length is the only mark
    // of its end.
    const int copied =
        static_cast<int>(std::min<std::size_t>(targetUrl_.size(), std::max(length, 0)));
    if (buffer) std::memcpy(buffer, targetUrl_.data(), copied);
    length = copied;
    return Next::Done;
  });
}

int HttpClient::GetToFile(const std::string& path, const std::string& url) {
  BeginOperation(url, true);
  // Opened once for all attempts; ReceiveFileBody empties it before it writes a body.
  platform::file file;
  if (!file.create_for_writing(path)) {
    errorText_ = GetLastErrorText();
    return HttpFileError;
  }
  return RunAttempts([&](int& result) {
    result = Exchange(BodyNone, "GET");
    if (const auto next = AfterHead(result, true)) return *next;
    // May be called again on a later attempt, and passes -1 when no length was announced.
    if (owner_) owner_->OnLength(0, &contentLength_);
    result = ReceiveFileBody(file);
    return AfterBody(result);
  });
}

int HttpClient::PostFile(const std::string& url, char* buffer, int& length, const std::string& path,
                         const std::string& partName, std::int64_t offset, std::int64_t slice) {
  // No form body is built, so fields added before stay for the next operation that sends a form.
  BeginOperation(url, false);
  platform::file file;
  const std::int64_t fileSize = file.open_for_reading(path) ? file.size() : -1;
  if (fileSize < 0) {
    errorText_ = GetLastErrorText();
    return HttpFileError;
  }
  if (offset < 0 || offset > fileSize) {
    errorText_ = kOffsetPastEnd;
    return HttpFileError;
  }
  // A negative slice, or one that reaches past the end, becomes the rest of the file: 1000 bytes,
  // offset 600 and slice 500 give 400.
  if (slice < 0 || offset + slice > fileSize) slice = fileSize - offset;

  const std::string partHeader =
      std::string(kBoundaryLine) + "Content-Disposition: form-data; name=\"" + partName +
      "\";filename=\"" + partName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
  const std::string trailer = std::string("\r\n") + kBoundaryLine +
                              "Content-Disposition: form-data; name=\"submit\"\r\n\r\n"
                              "\xE4\xB8\x8A\xE4\xBC\xA0\r\n" +
                              kBoundaryLine;
  // The announced length has to cover what is sent after the head: a part header of 150 bytes, a
  // trailer of 200 and a slice of 400 make 750.
  requestLength_ = static_cast<std::int64_t>(partHeader.size() + trailer.size()) + slice;
  // Computed in 64 bits, as ten times a timeout above 214748364 ms would overflow an int.
  const int replyTimeout =
      static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(timeoutMs_) * 10, INT_MAX));

  return RunAttempts([&](int& result) {
    result = Connect(url, BodyMultipart, "POST");
    if (result != HttpOk) return Next::Retry;
    int code = channel_->SendAll(static_cast<int>(head_.size()), head_.data());
    if (code == ChannelOk)
      code = channel_->SendAll(static_cast<int>(partHeader.size()), partHeader.data());
    if (code == ChannelOk) {
      if (owner_) channel_->SetMonitor(true, ProgressPeriodMs, &HttpClient::OnMonitor, 0, this);
      code = channel_->SendFile(file, offset, slice);
    }
    if (code == ChannelOk)
      code = channel_->SendAll(static_cast<int>(trailer.size()), trailer.data());
    if (code != ChannelOk) {
      result = ChannelFailure(code);
      return Next::Retry;
    }
    result = ReadHead(replyTimeout);
    if (const auto next = AfterHead(result, false)) return *next;
    result = ReadResponse(buffer, &length);  // a 302's body is the answer too
    return AfterBody(result);
  });
}

}  // namespace tarvex
