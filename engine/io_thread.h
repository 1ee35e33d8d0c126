// CIOThread: the disk side of one file transfer of a TcpDataChannel.
//
// It moves 64 KiB blocks between a file and a ring of three buffers that it
// shares with the socket side (the thread calling SendFile or RecvFile), so that
// disk and network work overlap. Each side owns the buffer at its index and
// hands it over by moving its index on; a side that must wait marks itself
// waiting under the ring lock and sleeps on its event (A for the disk side, B
// for the socket side), which the other side sets when it moves on.
//
// Reading (for a send): the disk side reads up to two blocks ahead from the
// offset, up to the length (-1: to the end of the file).
// Writing (for a receive): the disk side writes each buffer the socket side has
// filled; Finish writes the last, partly filled one from the socket side.
//
// Thread safety: Start, NextFilled, NextFree, Finish and Stop are called by the
// socket side only; WakeSocketSide by any thread (a channel's abort).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/thread_base.h"
#include "platform/win32/event.h"
#include "platform/win32/file.h"

namespace tarvex {

class CIOThread : public wxThread {
 public:
  enum Mode { ReadFile, WriteFile };
  static constexpr int BlockSize = 65536;
  static constexpr int BufferCount = 3;

  // file stays open, owned by the caller, for the transfer's life.
  CIOThread(const platform::file& file, std::int64_t offset, std::int64_t length);
  ~CIOThread() override;

  // Starts the disk side; false when its thread could not be made.
  bool Start(Mode mode);
  // Stops the disk side (it finishes the buffers already handed over when
  // writing) and waits for it to end; only the first call acts.
  virtual void Stop();

  // Socket side of a send: the byte count of the next filled buffer (0 at the
  // end of the file) in *buffer; -1 when it must wait for event B and ask
  // again; 0 when the disk side has finished; -2 after a disk error.
  int NextFilled(char** buffer);
  // Socket side of a receive: hands the buffer being filled over to the disk
  // side (full) and a free one out; 0 done, -1 wait for event B and ask again,
  // -2 after a disk error.
  int NextFree(char** buffer);
  // End of a receive with `count` bytes in the buffer being filled: drains the
  // disk side and writes that last buffer; true when everything was written.
  bool Finish(int count);

  // Waits on event B (the socket side's wake-up).
  void WaitSocketSide();
  // Sets event B: a waiting socket side looks again.
  void WakeSocketSide();

 protected:
  int Entry() override;

 private:
  void ReadLoop();
  void WriteLoop();
  // Under the ring lock.
  void WakeDiskLocked();
  void WakeSocketLocked();
  // Sleeps on event A with the lock released; the lock is held again on return.
  void WaitDiskLocked(std::unique_lock<std::mutex>& lock);

  const platform::file& file_;
  const std::int64_t offset_;
  const std::int64_t length_;
  Mode mode_ = ReadFile;
  std::int64_t bytesRead_ = 0;
  std::int64_t bytesWritten_ = 0;
  std::vector<char> storage_;
  char* buffers_[BufferCount];
  int counts_[BufferCount] = {0, 0, 0};

  std::mutex ringLock_;
  platform::event eventA_;
  platform::event eventB_;
  int socketIndex_ = -1;
  int diskIndex_ = 0;
  bool error_ = false;
  bool running_ = false;
  bool diskWaiting_ = false;
  bool socketWaiting_ = false;
  bool stopped_ = false;
  bool started_ = false;
};

}  // namespace tarvex
