// SockChannel and DataChannel: the socket channels of the engine's HTTP client,
// and the result codes of every channel operation.
//
// A channel is owned by one thread, which connects, sends, receives and closes
// it. Any other thread may only Abort it: that ends the owner's wait at once
// with ChannelAborted, and never touches the socket descriptor.
//
// Thread safety: Abort from any thread; everything else on the owning thread.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class file;
}

namespace tarvex {

// Result codes of the channel operations.
enum ChannelResult {
  ChannelOk = 8200,
  ChannelConnectFailed = 8201,
  ChannelConnectTimeout = 8202,
  ChannelPortFailed = 8203,  // never produced
  ChannelSendFailed = 8204,
  ChannelSendTimeout = 8205,
  ChannelRecvFailed = 8206,
  ChannelRecvTimeout = 8207,
  ChannelAborted = 8208,
  ChannelNameNotResolved = 8101,
};

// Called by a channel's monitor with its user data and the file bytes moved so
// far in the running transfer.
using ChannelMonitorCallback = void (*)(void* userData, const std::int64_t* bytes);

class SockChannel {
 public:
  virtual ~SockChannel() = default;
  // Takes over a connected socket descriptor.
  virtual int Attach(int socket) = 0;
  virtual int Connect(const std::string& host, int port) = 0;
  virtual bool IsConnected() const = 0;
  // Hard: the connection is reset at once. Graceful: the sending side is shut
  // and the peer's close awaited. Owner thread only.
  virtual void Close(bool hard) = 0;
  // Ends the owner's current (or next) wait with ChannelAborted; any thread.
  virtual void Abort() = 0;
};

class DataChannel : public SockChannel {
 public:
  // Stream a stretch of an open file to or from the socket.
  virtual int SendFile(const platform::file& file, std::int64_t offset, std::int64_t length) = 0;
  virtual int RecvFile(const platform::file& file, std::int64_t offset, std::int64_t length) = 0;
  // Reports the bytes moved to callback every periodMs while a file transfer runs.
  virtual void SetMonitor(bool enabled, int periodMs, ChannelMonitorCallback callback, int reserved,
                          void* userData) = 0;
};

}  // namespace tarvex
