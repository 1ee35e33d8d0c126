/*
 * Runs one blocking HTTP exchange at a time: both operations take the lock, crack the URL,
 * connect, open a request, send it and wait for the reply. One reads the reply into a single
 * NUL-ended block; the other gathers blocks and writes them to disk after its handles are closed.
 * A failed platform step throws io_error with its error number, and guards close the handles on
 * the way out.
 */
#include "client/webapi/http_session.h"

#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/webapi/cracked_url.h"
#include "platform/codepage/codepage.h"
#include "platform/folders/folders.h"

#include <boost/thread/lock_guard.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace qel {

namespace wh = platform::winhttp;

namespace {

// Every form body travels with this one head line.
const wchar_t* const form_header = L"Content-type: application/x-www-form-urlencoded\r\n";

// The body up to its first NUL in the ANSI code page; a character the code
// page cannot hold becomes its default character "?".
std::string form_bytes(const std::wstring& body) {
  std::wstring text(body.c_str());
  for (wchar_t& c : text) {
    // Leaves wide_to_ansi only valid Unicode code points: 0xD7FF passes, while 0xD800 and 0x110000
    // become "?". The test below zero matters where wchar_t is signed.
    const long code = static_cast<long>(c);
    if (code < 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) c = L'?';
  }
  return platform::wide_to_ansi(text);
}

std::uint32_t request_flags(const cracked_url& target) {
  return target.scheme == wh::scheme_https ? wh::flag_secure : 0u;
}

// Closes a local handle when it goes out of scope.
class handle_guard {
 public:
  // A null handle is accepted and not closed, so the result of a failed call can be passed in
  // unchecked.
  explicit handle_guard(wh::handle h) : handle_(h) {}
  ~handle_guard() {
    if (handle_) wh::close_handle(handle_);
  }
  handle_guard(const handle_guard&) = delete;
  handle_guard& operator=(const handle_guard&) = delete;
  wh::handle get() const { return handle_; }

 private:
  wh::handle handle_;
};

// Writes the blocks to a new or emptied file. The file is removed again when
// a write or the close fails, so a full disk never leaves a truncated file.
void save_blocks(const std::vector<std::string>& blocks, const std::wstring& local_path) {
  const std::string path = platform::to_path(local_path).string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) QEL_THROW(io_error, 0, "winhttp::get_file--->打开文件失败, 错误码无意义");

  int error = 0;
  for (const std::string& block : blocks) {
    std::size_t done = 0;
    while (done < block.size() && error == 0) {
      // write may take part of a block: with 3000 of 5000 bytes written, the next round starts at
      // offset 3000. A call interrupted by a signal (EINTR) is repeated and not counted as an
      // error.
      const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
      if (n >= 0) {
        done += static_cast<std::size_t>(n);
      } else if (errno != EINTR) {
        error = errno;
      }
    }
    if (error) break;
  }
  struct stat info;
  // Asked while the descriptor is still open. Only a regular file is removed on failure; a path
  // that names a device, for instance, must not be unlinked.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // close can be the first call to report a failed write, so its result counts too, but an earlier
  // error number is kept.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error) {
    if (regular) ::unlink(path.c_str());
    QEL_THROW(io_error, error, "winhttp::get_file--->写入文件失败,错误码:");
  }
}

}  // namespace

const wchar_t* const winhttp::user_agent = L"Qorv Velmora";

boost::shared_ptr<http_session> create_http_session(const http_limits& limits) {
  return boost::shared_ptr<http_session>(new winhttp(limits));
}

winhttp::winhttp(const http_limits& limits) : ask_reply_twice_(limits.ask_reply_twice) {
  session_ = wh::open(user_agent);
  if (!session_) QEL_THROW(io_error, wh::last_error(), "winhttp::winhttp-->WinHttpOpen调用失败");
  if (!wh::set_timeouts(session_, 0, limits.connect_ms, limits.send_ms, limits.receive_ms)) {
    // The number is saved before close_handle can change it. The session must be closed here,
    // because the destructor does not run when the constructor throws.
    const int error = wh::last_error();
    wh::close_handle(session_);
    session_ = nullptr;
    QEL_THROW(io_error, error, "winhttp::winhttp-->WinHttpSetTimeouts调用失败");
  }
}

winhttp::~winhttp() {
  if (session_) {
    wh::close_handle(session_);
    session_ = nullptr;
  }
}

boost::shared_array<char> winhttp::send_request(const std::wstring& url, const std::wstring& body,
                                                const std::wstring& verb) {
  // The handles of this exchange are members, so a second call running alongside would overwrite
  // them.
  const boost::lock_guard<boost::mutex> hold(lock_);
  const cracked_url target(url);
  const std::string bytes = form_bytes(body);

  // Closes this exchange's request, then its connection, however it ends.
  struct exchange_closer {
    // Destroyed before the lock guard, being declared later, so the members are null again before
    // another thread can start its operation.
    winhttp& self;
    ~exchange_closer() {
      if (self.request_) wh::close_handle(self.request_);
      if (self.connection_) wh::close_handle(self.connection_);
      self.request_ = nullptr;
      self.connection_ = nullptr;
    }
  } closer{*this};

  connection_ = wh::connect(session_, target.host, target.port);
  if (!connection_) {
    QEL_THROW(io_error, wh::last_error(), "winhttp::winhttp-->WinHttpConnect调用失败");
  }
  request_ = wh::open_request(connection_, verb, target.object_name(), request_flags(target));
  if (!request_) QEL_THROW(io_error, wh::last_error(), "winhttp::winhttp-->OpenRequest调用失败");
  if (!wh::add_request_headers(request_, form_header, wh::addreq_flag_add)) {
    QEL_THROW(io_error, wh::last_error(), "winhttp::winhttp-->AddRequestHeaders调用失败");
  }
  if (!wh::send_request(request_, bytes.data(), bytes.size())) {
    QEL_THROW(io_error, wh::last_error(), "winhttp::winhttp-->SendRequest调用失败");
  }
  // The second wait runs only if the first failed and the limits allow it. At the default 30000
  // ms, a silent server can thus hold the call for about 60 seconds.
  if (!wh::receive_response(request_) && !(ask_reply_twice_ && wh::receive_response(request_))) {
    QEL_THROW(io_error, wh::last_error(), "winhttp::winhttp-->EndRequest调用失败,错误码:");
  }

  boost::shared_array<char> reply(new char[reply_capacity]);
  char* cursor = reply.get();
  std::size_t room = reply_capacity;
  for (;;) {
    std::size_t read = 0;
    if (!wh::read_data(request_, cursor, room, read)) {
      const int error = wh::last_error();
      BOOST_LOG(log::instance()) << "WinHttpReadData::error" << error;
      QEL_THROW(io_error, error, "winhttp::winhttp-->WinHttpReadData调用失败,错误码:");
    }
    // A read that fills the room leaves no place for the NUL, so it is an error. As this check
    // comes before room shrinks, room never falls below 1: after 1,048,575 bytes one is left, and
    // a further byte fails here.
    if (read == room) {
      BOOST_LOG(log::instance()) << "winhttp::send_request--->内存越界了.";
      QEL_THROW(io_error, 0, "winhttp::winhttp-->内存越界了");
    }
    // A successful read of zero bytes marks the end of the reply.
    if (read == 0) break;
    cursor += read;
    room -= read;
  }
  *cursor = '\0';
  return reply;
}

// Takes no lock: the running operation holds it until it ends, so waiting for it would defeat the
// cancelling. The session handle can be read without it, as it stays the same from construction to
// destruction.
void winhttp::abort() { wh::cancel_requests(session_); }

void winhttp::get_file(const std::wstring& url, const std::wstring& local_path) {
  const boost::lock_guard<boost::mutex> hold(lock_);
  const cracked_url target(url);
  std::vector<std::string> blocks;
  {
    // Declared in this order so the request closes before the connection.
    handle_guard connection(wh::connect(session_, target.host, target.port));
    handle_guard request(connection.get() ? wh::open_request(connection.get(), L"GET",
                                                             target.object_name(),
                                                             request_flags(target))
                                          : nullptr);
    // Stops at the first step that fails, so last_error below belongs to that step; a failed
    // connect shows up here as a null request.
    const bool answered = request.get() && wh::send_request(request.get(), nullptr, 0) &&
                          wh::receive_response(request.get());
    if (!answered) {
      QEL_THROW(io_error, wh::last_error(), "winhttp::get_file--->网络通信故障,错误码:");
    }

    blocks.reserve(10);
    for (;;) {
      std::size_t available = 0;
      if (!wh::query_data_available(request.get(), available)) {
        QEL_THROW(io_error, wh::last_error(),
                  "winhttp::get_file--->Error in WinHttpQueryDataAvailable.");
      }
      std::string block(available, '\0');
      std::size_t read = 0;
      if (available > 0 && !wh::read_data(request.get(), &block[0], available, read)) {
        QEL_THROW(io_error, wh::last_error(), "winhttp::get_file--->Error in WinHttpReadData.");
      }
      // Fewer bytes may arrive than were announced: with 8192 available and 5000 read, the block
      // is cut to 5000 so no padding NULs reach the file.
      block.resize(read);
      blocks.push_back(std::move(block));
      // The last block is empty and adds nothing to the file; a reply without a body therefore
      // gives an empty file.
      if (available == 0) break;
    }
  }
  // Both handles are closed by now, and a network failure has already thrown, leaving whatever was
  // at local_path untouched.
  save_blocks(blocks, local_path);
}

}  // namespace qel
