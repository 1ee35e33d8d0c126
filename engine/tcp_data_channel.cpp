#include "engine/tcp_data_channel.h"

#include <algorithm>
#include <chrono>

#include "engine/io_thread.h"
#include "engine/tcp_monitor.h"
#include "platform/net/resolve.h"
#include "platform/net/wait.h"

namespace tarvex {

namespace net = platform::net;

namespace {

// The longest pause between two looks at what the peer has acknowledged.
constexpr int kAcknowledgePollMs = 100;

int ClampTimeout(int ms) {
  return ms < 0 || ms > TcpDataChannel::MaxTimeout ? TcpDataChannel::MaxTimeout : ms;
}

// The result of a wait that saw no network event (its failure and time-out
// codes depend on the operation), or ChannelOk when it saw one.
int WaitCode(net::wait_outcome outcome, int failed, int timedOut) {
  switch (outcome) {
    case net::wait_outcome::failed:
      return failed;
    case net::wait_outcome::timed_out:
      return timedOut;
    case net::wait_outcome::aborted:
      return ChannelAborted;
    case net::wait_outcome::network:
      break;
  }
  return ChannelOk;
}

}  // namespace

TcpDataChannel::TcpDataChannel(const ChannelParams& params)
    : connectTimeout_(ClampTimeout(params.connectTimeout)),
      sendTimeout_(ClampTimeout(params.sendTimeout)),
      recvTimeout_(ClampTimeout(params.recvTimeout)),
      bufferSize_(params.bufferSize) {}

TcpDataChannel::~TcpDataChannel() { CloseSocket(); }

const char* TcpDataChannel::GetErrorText(int code) {
  switch (code >= 8100 && code <= 8108 ? code + 100 : code) {
    case ChannelOk:
      return "成功";
    case ChannelConnectFailed:
      return "连接服务器失败";
    case ChannelConnectTimeout:
      return "连接服务器超时";
    case ChannelPortFailed:
      return "端口打开失败";
    case ChannelSendFailed:
      return "发送数据失败";
    case ChannelSendTimeout:
      return "发送数据超时";
    case ChannelRecvFailed:
      return "接收数据失败";
    case ChannelRecvTimeout:
      return "接收数据超时";
    case ChannelAborted:
      return "连接中断";
    default:
      return "未知错误";
  }
}

bool TcpDataChannel::IsConnected() const { return connected_; }

void TcpDataChannel::Abort() {
  connected_ = false;
  abort_.set();
  std::lock_guard<std::mutex> guard(ioLock_);
  if (io_) io_->WakeSocketSide();
}

void TcpDataChannel::CloseSocket() {
  connected_ = false;
  socket_.close();
}

void TcpDataChannel::Close(bool hard) {
  if (!hard && socket_.valid() && !abort_.is_set()) {
    // Graceful: shut our side and wait (up to the receive time-out) for the
    // peer to close its side, discarding what it still sends.
    socket_.shutdown_send();
    char discard[4096];
    net::network_events events;
    while (net::wait_for_socket(socket_, net::want_read, abort_, recvTimeout_, events) ==
               net::wait_outcome::network &&
           socket_.receive(discard, sizeof discard).status == net::io_status::done) {
    }
    CloseSocket();
    return;
  }
  Abort();
  CloseSocket();
}

int TcpDataChannel::Attach(int socket) {
  Close(true);
  if (!socket_.adopt(socket)) return ChannelConnectFailed;
  abort_.reset();
  socket_.set_options(bufferSize_);
  connected_ = true;
  return ChannelOk;
}

int TcpDataChannel::Connect(const std::string& host, int port) {
  if (connected_) Close(true);
  CloseSocket();
  in_addr address{};
  if (!net::resolve_ipv4(host, address)) return ChannelNameNotResolved;
  if (port <= 0 || port > 65535 || !socket_.open()) return ChannelConnectFailed;
  abort_.reset();
  socket_.set_options(bufferSize_);

  const auto start = socket_.begin_connect(address, static_cast<unsigned short>(port));
  if (start == net::connect_start::failed) return ChannelConnectFailed;
  if (start == net::connect_start::in_progress) {
    net::network_events events;
    const int waited =
        WaitCode(net::wait_for_socket(socket_, net::want_write, abort_, connectTimeout_, events),
                 ChannelConnectFailed, ChannelConnectTimeout);
    if (waited != ChannelOk) return waited;
    if (!events.writable || socket_.pending_error() != 0) return ChannelConnectFailed;
  }
  connected_ = true;
  return ChannelOk;
}

int TcpDataChannel::SendAll(int length, const char* bytes) { return SendCounted(length, bytes, nullptr); }

int TcpDataChannel::SendCounted(int length, const char* bytes, std::atomic<std::int64_t>* counted) {
  if (length <= 0) return ChannelOk;
  if (abort_.is_set() || !socket_.valid()) return ChannelAborted;
  int done = 0;
  for (;;) {
    const auto sent = socket_.send(bytes + done, static_cast<std::size_t>(length - done));
    if (sent.status == net::io_status::failed) return ChannelAborted;
    done += static_cast<int>(sent.count);
    if (counted) *counted += static_cast<std::int64_t>(sent.count);
    if (done >= length) return ChannelOk;
    net::network_events events;
    const int waited =
        WaitCode(net::wait_for_socket(socket_, net::want_write, abort_, sendTimeout_, events),
                 ChannelSendFailed, ChannelSendTimeout);
    if (waited != ChannelOk) return waited;
    if (events.closed) return ChannelAborted;
  }
}

int TcpDataChannel::Recv(int timeoutMs, char* buffer, int capacity, int* count) {
  *count = 0;
  for (;;) {
    net::network_events events;
    const int waited = WaitCode(net::wait_for_socket(socket_, net::want_read, abort_,
                                                     timeoutMs == 0 ? recvTimeout_ : timeoutMs,
                                                     events),
                                ChannelRecvFailed, ChannelRecvTimeout);
    if (waited != ChannelOk) return waited;
    if (!events.readable) return ChannelAborted;
    const auto got = socket_.receive(buffer, static_cast<std::size_t>(std::max(capacity, 0)));
    switch (got.status) {
      case net::io_status::done:
        *count = static_cast<int>(got.count);
        return got.count > 0 ? ChannelOk : ChannelRecvFailed;
      case net::io_status::closed:
        return ChannelAborted;
      case net::io_status::would_block:
        continue;
      case net::io_status::failed:
        return ChannelRecvFailed;
    }
  }
}

void TcpDataChannel::SetMonitor(bool enabled, int periodMs, ChannelMonitorCallback callback,
                                int /*reserved*/, void* userData) {
  monitorEnabled_ = enabled;
  monitorPeriod_ = periodMs;
  monitorCallback_ = callback;
  monitorUserData_ = userData;
}

ThreadTcpMonitor* TcpDataChannel::StartMonitor() {
  transferRunning_ = true;
  if (!monitorEnabled_) return nullptr;
  return ThreadTcpMonitor::Launch(monitorPeriod_, monitorCallback_, monitorUserData_,
                                  [this] { return MovedBytes(); }, transferRunning_);
}

std::int64_t TcpDataChannel::MovedBytes() {
  const std::int64_t taken = transferred_;
  if (!sending_) return taken;
  // Read after the count of bytes taken, the bytes still unacknowledged can
  // only make the estimate fall short, never run ahead of the peer; the
  // head sent before the file counts among them until it is acknowledged.
  const long long unacknowledged = socket_.unacknowledged();
  if (unacknowledged < 0) return taken;  // the system cannot tell
  const std::int64_t seen = std::clamp<std::int64_t>(taken - unacknowledged, 0, taken);
  if (seen > acknowledged_) acknowledged_ = seen;
  return acknowledged_;
}

void TcpDataChannel::StopMonitor(ThreadTcpMonitor* monitor) {
  transferRunning_ = false;
  if (monitor) monitor->RequestStop();
}

CIOThread* TcpDataChannel::StartIO(const platform::file& file, std::int64_t offset,
                                   std::int64_t length, int mode) {
  auto* io = new CIOThread(file, offset, length);
  if (!io->Start(static_cast<CIOThread::Mode>(mode))) {
    delete io;
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(ioLock_);
  io_ = io;
  return io;
}

void TcpDataChannel::EndIO(CIOThread* io) {
  // After a success the disk side has already ended (or ends with the buffers
  // it holds); after a failure it is told to stop. Either way it is joined.
  io->Stop();
  std::lock_guard<std::mutex> guard(ioLock_);
  io_ = nullptr;
  delete io;
}

bool TcpDataChannel::WaitForDiskSide(CIOThread* io) {
  io->WaitSocketSide();
  return !abort_.is_set();
}

int TcpDataChannel::SendFile(const platform::file& file, std::int64_t offset, std::int64_t length) {
  if (length == 0) return ChannelOk;
  transferred_ = 0;
  acknowledged_ = 0;
  sending_ = true;
  CIOThread* io = StartIO(file, offset, length, CIOThread::ReadFile);
  if (!io) return ChannelSendFailed;
  ThreadTcpMonitor* monitor = StartMonitor();

  int result = ChannelOk;
  for (;;) {
    char* block = nullptr;
    const int filled = io->NextFilled(&block);
    if (filled == -1) {
      if (WaitForDiskSide(io)) continue;
      result = ChannelAborted;
      break;
    }
    if (filled <= 0) {
      // The disk side ended: a file read to its end (length -1) is complete,
      // anything else is a read failure or a file shorter than the stretch.
      result = filled == 0 && length < 0 ? ChannelOk : ChannelSendFailed;
      break;
    }
    result = SendCounted(filled, block, &transferred_);
    if (result != ChannelOk) break;
    if (transferred_ == length) break;
  }
  if (result == ChannelOk) result = AwaitAcknowledged();

  StopMonitor(monitor);
  sending_ = false;
  EndIO(io);
  return result;
}

int TcpDataChannel::AwaitAcknowledged() {
  using Clock = std::chrono::steady_clock;
  long long left = socket_.unacknowledged();
  Clock::time_point moved = Clock::now();
  int pause = 1;
  while (left > 0) {
    net::network_events events;
    switch (net::wait_for_socket(socket_, net::want_read, abort_, pause, events)) {
      case net::wait_outcome::aborted:
        return ChannelAborted;
      case net::wait_outcome::failed:
        return ChannelSendFailed;
      case net::wait_outcome::network:
        return ChannelOk;  // the peer answered or closed: what comes next tells
      case net::wait_outcome::timed_out:
        break;
    }
    const long long now = socket_.unacknowledged();
    if (now < left) {
      left = now;
      moved = Clock::now();
    } else if (Clock::now() - moved >= std::chrono::milliseconds(sendTimeout_)) {
      // A peer that stalls is not a failure here: the bytes are on their
      // way, and the wait for its reply (ten times longer) covers the rest.
      return ChannelOk;
    }
    pause = std::min(pause * 2, kAcknowledgePollMs);
  }
  return ChannelOk;
}

int TcpDataChannel::RecvFile(const platform::file& file, std::int64_t offset, std::int64_t length) {
  if (length <= 0) return ChannelOk;
  transferred_ = 0;
  CIOThread* io = StartIO(file, offset, length, CIOThread::WriteFile);
  if (!io) return ChannelRecvFailed;
  ThreadTcpMonitor* monitor = StartMonitor();

  int result = ChannelOk;
  char* block = nullptr;
  int used = 0;
  int room = 0;
  for (;;) {
    if (room == 0) {
      const int free = io->NextFree(&block);
      if (free == -1) {
        if (WaitForDiskSide(io)) continue;
        result = ChannelAborted;
        break;
      }
      if (free == -2) {
        result = ChannelRecvFailed;
        break;
      }
      used = 0;
      room = CIOThread::BlockSize;
    }
    // Never more than the stretch still expected: a peer sending past it
    // must not write beyond it into the file.
    const int want = static_cast<int>(std::min<std::int64_t>(room, length - transferred_));
    int got = 0;
    result = Recv(0, block + used, want, &got);
    if (result != ChannelOk) break;
    transferred_ += got;
    used += got;
    room -= got;
    if (transferred_ == length) {
      result = io->Finish(used) ? ChannelOk : ChannelRecvFailed;
      break;
    }
  }

  StopMonitor(monitor);
  EndIO(io);
  return result;
}

}  // namespace tarvex
