/*
 * Runs a timer thread that hands a byte count to a callback once per period. Launch makes and
 * starts the thread, Entry alternates between sleeping and reporting, and RequestStop ends it. The
 * stop flag and the callback share one lock, so no report can begin after a stop.
 */
#include "engine/tcp_monitor.h"

namespace tarvex {

ThreadTcpMonitor::ThreadTcpMonitor(int periodMs, ChannelMonitorCallback callback, void* userData,
                                   Count count, const std::atomic<bool>& running)
    : wxThread(false),
      periodMs_(periodMs > 0 ? periodMs : 1),
      callback_(callback),
      userData_(userData),
      count_(std::move(count)),
      running_(running) {}

ThreadTcpMonitor* ThreadTcpMonitor::Launch(int periodMs, ChannelMonitorCallback callback,
                                           void* userData, Count count,
                                           const std::atomic<bool>& running) {
  auto* monitor = new ThreadTcpMonitor(periodMs, callback, userData, std::move(count), running);
  if (monitor->Create() != 0) {
    delete monitor;
    return nullptr;
  }
  monitor->Run();
  return monitor;
}

void ThreadTcpMonitor::RequestStop() {
  std::lock_guard<std::mutex> guard(lock_);
  stop_ = true;
  // Signalled before the lock is released: once it is free, the thread may see stop_, end and
  // delete itself, wake_ included.
  wake_.set();
}

int ThreadTcpMonitor::Entry() {
  wake_.wait(static_cast<unsigned>(periodMs_));
  std::unique_lock<std::mutex> guard(lock_);
  while (!stop_) {
    if (callback_ && count_ && running_) {
      const std::int64_t bytes = count_();
      callback_(userData_, &bytes);
    }
    // The lock is dropped for the sleep so that RequestStop can get in; stop_ is read again under
    // it before the next report.
    guard.unlock();
    wake_.wait(static_cast<unsigned>(periodMs_));
    guard.lock();
  }
  return 0;
}

}  // namespace tarvex
