// qel::shutdown_controler: the scheduled shutdown after a number of minutes,
// an observer of the settings; and TimerProc, its timer's callback.
//
// Each save of the settings (update) reads `shuttype` and `time`. Type 3
// cancels a pending countdown and starts a new one-shot timer of `time`
// minutes, so every such save restarts the countdown from its full length;
// fewer than one minute arms nothing and is logged. Any other type cancels a
// pending countdown: type 2 (after all transfers) is the transfer side's, and
// must not leave an earlier countdown running. When the timer fires,
// TimerProc logs "TimerProc--->执行关机操作" and calls qel::shutdown_windows.
// The destructor cancels a pending countdown.
//
// The timer calls are the platform's one-shot timer unless the constructor
// is given others (tests give a fake).
//
// Thread safety: update and the destructor run on the UI thread (inside the
// settings' Save); TimerProc runs on the timer's thread and touches no member.
#pragma once

#include "client/core/observer.h"
#include "platform/mmtimer/mmtimer.h"

#include <cstdint>
#include <functional>

namespace qel {

class shutdown_controler : public Observer {
 public:
  struct timer_calls {
    std::function<platform::mmtimer::timer_id(std::uint64_t delay_ms, unsigned resolution_ms,
                                              platform::mmtimer::callback function, std::uintptr_t user)>
        set;
    std::function<bool(platform::mmtimer::timer_id)> kill;
  };

  shutdown_controler();
  explicit shutdown_controler(timer_calls calls);
  ~shutdown_controler() override;
  shutdown_controler(const shutdown_controler&) = delete;
  shutdown_controler& operator=(const shutdown_controler&) = delete;

  void update(Subject* subject) override;

 private:
  void __cancel();

  int type;     // the last shuttype seen: 1 none, 2 after all transfers, 3 after `minutes`
  int minutes;  // the last time seen
  platform::mmtimer::timer_id timer;  // the pending countdown, 0 when none
  timer_calls calls_;
};

}  // namespace qel

// The countdown's callback, with the five words of the timer (all ignored).
void TimerProc(platform::mmtimer::timer_id id, unsigned message, std::uintptr_t user, std::uintptr_t reserved1,
               std::uintptr_t reserved2);
