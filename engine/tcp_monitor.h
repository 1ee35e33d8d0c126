// ThreadTcpMonitor: reports the file bytes a channel has moved, every period,
// while one file transfer runs. What counts as moved is the channel's to say:
// the monitor asks its count function each period.
//
// A detached thread: the channel starts one per file transfer and stops it at
// the end with RequestStop; the thread then ends at once and deletes itself.
// Once RequestStop has returned, the monitor never touches the channel again.
//
// Thread safety: RequestStop by the channel's owner; the callback runs on the
// monitor's own thread, under the monitor's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "engine/sock_channel.h"
#include "engine/thread_base.h"
#include "platform/win32/event.h"

namespace tarvex {

class ThreadTcpMonitor : public wxThread {
 public:
  // Asks count (under the monitor's lock, so never after RequestStop has
  // returned) while running is true; running belongs to the channel.
  using Count = std::function<std::int64_t()>;
  ThreadTcpMonitor(int periodMs, ChannelMonitorCallback callback, void* userData, Count count,
                   const std::atomic<bool>& running);

  // Makes and runs the thread; null when it could not be made.
  static ThreadTcpMonitor* Launch(int periodMs, ChannelMonitorCallback callback, void* userData,
                                  Count count, const std::atomic<bool>& running);

  // Sets the stop flag under the monitor's lock and wakes its sleep.
  void RequestStop();

 protected:
  int Entry() override;

 private:
  const int periodMs_;
  const ChannelMonitorCallback callback_;
  void* const userData_;
  const Count count_;
  const std::atomic<bool>& running_;
  std::mutex lock_;
  bool stop_ = false;
  platform::event wake_;
};

}  // namespace tarvex
