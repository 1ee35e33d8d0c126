// TcpDataChannel: the engine's TCP channel. Connects to a host and port, sends
// and receives with per-operation time-outs, streams a stretch of a file to or
// from the socket through a CIOThread, and can be aborted from another thread
// at any moment. Every operation returns a ChannelResult code; GetErrorText
// gives its text. The channel does not log.
//
// The socket descriptor belongs to the owning thread and is closed only by it
// (Close, Connect, Attach, the destructor). Abort from another thread sets the
// abort signal, which the owner's waits watch beside the socket; it stays set
// until the next Connect or Attach, so every later wait on the aborted
// connection ends with ChannelAborted too.
//
// A file sent counts as moved as far as the peer has acknowledged it, and
// SendFile returns once the peer has acknowledged all of it, has answered or
// closed, or has taken nothing more for the send time-out: the socket's
// buffer takes up to a MiB at once, which a slow peer may need minutes to
// take, and the monitor reports all that time.
//
// Thread safety: Abort and IsConnected from any thread; everything else on the
// owning thread. A monitor callback runs on the monitor's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/sock_channel.h"
#include "platform/net/abort_event.h"
#include "platform/net/stream_socket.h"

namespace tarvex {

class CIOThread;
class ThreadTcpMonitor;

// Time-outs in milliseconds (below 0 or above 300000: 300000) and the socket
// buffer size in bytes (0 or less: the system's default).
struct ChannelParams {
  int connectTimeout = 0;
  int sendTimeout = 0;
  int recvTimeout = 0;
  int bufferSize = 0;
  int reserved = 0;  // carried, not used
};

class TcpDataChannel : public DataChannel {
 public:
  static constexpr int MaxTimeout = 300000;

  explicit TcpDataChannel(const ChannelParams& params);
  ~TcpDataChannel() override;

  int Attach(int socket) override;
  int Connect(const std::string& host, int port) override;
  bool IsConnected() const override;
  void Close(bool hard) override;
  void Abort() override;

  // Sends every byte; ChannelOk at once for a length of 0 or less.
  int SendAll(int length, const char* bytes);
  // One receive of up to capacity bytes into buffer, waiting up to timeoutMs
  // (0: the receive time-out); the count received in *count.
  int Recv(int timeoutMs, char* buffer, int capacity, int* count);

  // Streams the stretch; returns once the peer has acknowledged it (see
  // above).
  int SendFile(const platform::file& file, std::int64_t offset, std::int64_t length) override;
  int RecvFile(const platform::file& file, std::int64_t offset, std::int64_t length) override;
  void SetMonitor(bool enabled, int periodMs, ChannelMonitorCallback callback, int reserved,
                  void* userData) override;

  static const char* GetErrorText(int code);

  int connectTimeout() const { return connectTimeout_; }
  int sendTimeout() const { return sendTimeout_; }
  int recvTimeout() const { return recvTimeout_; }

 private:
  // Creates and starts the disk side; null when its thread could not be made.
  CIOThread* StartIO(const platform::file& file, std::int64_t offset, std::int64_t length,
                     int mode);
  // Stops and joins the disk side, and deletes it.
  void EndIO(CIOThread* io);
  // Waits for the disk side to move; false when the channel was aborted.
  bool WaitForDiskSide(CIOThread* io);
  ThreadTcpMonitor* StartMonitor();
  void StopMonitor(ThreadTcpMonitor* monitor);
  // What the monitor reports: the file bytes received, or those of a send
  // that the peer has acknowledged. Monitor thread only.
  std::int64_t MovedBytes();
  // SendAll, adding each piece to counted as soon as the socket took it.
  int SendCounted(int length, const char* bytes, std::atomic<std::int64_t>* counted);
  // Waits until the peer has acknowledged every byte sent, has answered, has
  // closed or has taken nothing for the send time-out.
  int AwaitAcknowledged();
  void CloseSocket();

  platform::net::stream_socket socket_;
  platform::net::abort_event abort_;
  std::atomic<bool> connected_{false};
  const int connectTimeout_;
  const int sendTimeout_;
  const int recvTimeout_;
  const int bufferSize_;

  bool monitorEnabled_ = false;
  int monitorPeriod_ = 0;
  ChannelMonitorCallback monitorCallback_ = nullptr;
  void* monitorUserData_ = nullptr;

  std::atomic<bool> transferRunning_{false};
  std::atomic<bool> sending_{false};            // the running transfer is a SendFile
  std::atomic<std::int64_t> transferred_{0};    // file bytes the socket took or gave
  std::atomic<std::int64_t> acknowledged_{0};   // of a send: the most the peer was seen to have

  std::mutex ioLock_;  // guards io_ against Abort from other threads
  CIOThread* io_ = nullptr;
};

}  // namespace tarvex
