/*
 * Overlaps disk work with network work by letting two threads chase each other around a small ring
 * of buffers. Start fixes the direction and launches the disk thread, whose Entry runs the read or
 * the write loop until it ends, fails or is stopped. The indices, counts and flags change under
 * ringLock_, while file access happens with the lock released. Equal indices mean that the disk
 * side has no buffer to work on; a socket side whose next slot is the disk side's gets -1 and must
 * ask again after event B.
 */
#include "engine/io_thread.h"

#include <algorithm>

namespace tarvex {

using RingGuard = std::unique_lock<std::mutex>;

CIOThread::CIOThread(const platform::file& file, std::int64_t offset, std::int64_t length)
    : wxThread(true),
      file_(file),
      offset_(offset),
      length_(length),
      storage_(static_cast<std::size_t>(BlockSize) * BufferCount) {
  for (int i = 0; i < BufferCount; ++i) buffers_[i] = storage_.data() + i * BlockSize;
}

// Joins the thread while the ring, events and lock still exist; the loops use them until they
// return.
CIOThread::~CIOThread() { Stop(); }

bool CIOThread::Start(Mode mode) {
  mode_ = mode;
  diskIndex_ = 0;
  // A reader starts with the socket side on the last slot, so slots 0 and 1 can fill before the
  // indices meet at 2. A writer starts at -1 because no buffer has been handed out yet.
  socketIndex_ = mode == ReadFile ? BufferCount - 1 : -1;
  running_ = true;
  if (Create() != 0) {
    running_ = false;
    stopped_ = true;
    return false;
  }
  started_ = true;
  Run();
  return true;
}

void CIOThread::Stop() {
  {
    RingGuard lock(ringLock_);
    if (stopped_) return;
    stopped_ = true;
    running_ = false;
    WakeDiskLocked();
  }
  // Waits outside the lock, since the disk thread needs it to leave its loop.
  if (started_) Wait();
}

void CIOThread::WakeDiskLocked() {
  if (!diskWaiting_) return;
  diskWaiting_ = false;
  eventA_.set();
}

void CIOThread::WakeSocketLocked() {
  if (!socketWaiting_) return;
  socketWaiting_ = false;
  eventB_.set();
}

void CIOThread::WaitDiskLocked(RingGuard& lock) {
  // Raised before the lock is released, so a socket side that moves on afterwards sees it and sets
  // the event.
  diskWaiting_ = true;
  lock.unlock();
  eventA_.wait();
  lock.lock();
}

void CIOThread::WaitSocketSide() { eventB_.wait(); }

void CIOThread::WakeSocketSide() { eventB_.set(); }

int CIOThread::Entry() {
  if (mode_ == ReadFile) {
    ReadLoop();
  } else {
    WriteLoop();
  }
  // Ending: a socket side waiting for more must learn that there is none.
  RingGuard lock(ringLock_);
  running_ = false;
  WakeSocketLocked();
  return 0;
}

void CIOThread::ReadLoop() {
  RingGuard lock(ringLock_);
  while (running_) {
    std::int64_t want = BlockSize;
    // Caps the last block: a length of 100000 asks for 65536 bytes, then 34464.
    if (length_ >= 0) want = std::min<std::int64_t>(want, length_ - bytesRead_);
    char* buffer = buffers_[diskIndex_];
    lock.unlock();
    const long got = file_.read_at(buffer, static_cast<std::size_t>(want), offset_ + bytesRead_);
    if (got > 0) bytesRead_ += got;
    lock.lock();

    // Waking before the count and index change is harmless: the lock is held, so NextFilled sees
    // them only once they are complete.
    WakeSocketLocked();
    if (got < 0) {
      error_ = true;
      return;
    }
    counts_[diskIndex_] = static_cast<int>(got);
    if (got == 0) return;  // end of the file
    diskIndex_ = (diskIndex_ + 1) % BufferCount;
    if (length_ >= 0 && bytesRead_ >= length_) return;
    // The ring is full while the socket side holds the next buffer.
    while (running_ && diskIndex_ == socketIndex_) WaitDiskLocked(lock);
  }
}

void CIOThread::WriteLoop() {
  RingGuard lock(ringLock_);
  while (socketIndex_ < 0) {
    if (!running_) return;
    WaitDiskLocked(lock);
  }
  for (;;) {
    // Nothing complete to write while the socket side fills this buffer.
    while (diskIndex_ == socketIndex_) {
      if (!running_) return;
      WaitDiskLocked(lock);
    }
    const char* buffer = buffers_[diskIndex_];
    const int count = counts_[diskIndex_];
    lock.unlock();
    const bool written =
        file_.write_at(buffer, static_cast<std::size_t>(count), offset_ + bytesWritten_);
    lock.lock();
    if (written) bytesWritten_ += count;
    if (!written) {
      error_ = true;
      running_ = false;
    }
    WakeSocketLocked();
    if (error_) return;
    diskIndex_ = (diskIndex_ + 1) % BufferCount;
  }
}

int CIOThread::NextFilled(char** buffer) {
  RingGuard lock(ringLock_);
  const int next = (socketIndex_ + 1) % BufferCount;
  // Blocks read before an error are delivered first; -2 comes only when the ring is drained.
  if (next == diskIndex_) {
    if (error_) return -2;
    if (running_) {
      socketWaiting_ = true;
      return -1;
    }
    return 0;
  }
  WakeDiskLocked();
  socketIndex_ = next;
  *buffer = buffers_[next];
  return counts_[next];
}

int CIOThread::NextFree(char** buffer) {
  RingGuard lock(ringLock_);
  if (error_) return -2;
  int next = 0;
  if (socketIndex_ >= 0) {
    // Moving off a buffer declares it full, so the caller must fill all 65536 bytes before asking
    // again. Repeating the call after -1 stores the same count and is harmless.
    counts_[socketIndex_] = BlockSize;
    next = (socketIndex_ + 1) % BufferCount;
    if (next == diskIndex_) {
      socketWaiting_ = true;
      return -1;
    }
  }
  WakeDiskLocked();
  socketIndex_ = next;
  *buffer = buffers_[next];
  return 0;
}

bool CIOThread::Finish(int count) {
  if (stopped_) return true;
  Stop();
  // The disk side has ended: its fields are ours now.
  if (socketIndex_ < 0) return true;
  if (error_) return false;
  // The disk thread has been joined, so bytesWritten_ is final: after two full blocks the tail
  // goes to offset_ + 131072.
  return file_.write_at(buffers_[socketIndex_], static_cast<std::size_t>(count),
                        offset_ + bytesWritten_);
}

}  // namespace tarvex
