/*
 * Turns the saved shutdown settings into at most one pending timer. Each update from a
 * config_controler first cancels the old timer and then arms a new one if the settings ask for it;
 * the timer's callback goes straight to shutdown_windows.
 */
#include "client/controllers/shutdown_controler.h"

#include "client/controllers/config_controler.h"
#include "client/controllers/shutdown_windows.h"
#include "client/core/log.h"

#include <utility>

namespace qel {

namespace {

const std::uint64_t ms_per_minute = 60000;

}  // namespace

shutdown_controler::shutdown_controler()
    : shutdown_controler(timer_calls{platform::mmtimer::set_event, platform::mmtimer::kill_event}) {}

shutdown_controler::shutdown_controler(timer_calls calls)
    : type(1), minutes(0), timer(0), calls_(std::move(calls)) {}

shutdown_controler::~shutdown_controler() { __cancel(); }

void shutdown_controler::update(Subject* subject) {
  // A null subject or one of another type gives null here and leaves a running countdown alone.
  const auto* settings = dynamic_cast<const config_controler*>(subject);
  if (!settings) return;
  type = settings->shuttype;
  minutes = settings->time;

  __cancel();
  if (type != 3) return;
  if (minutes < 1) {
    BOOST_LOG(log::instance()) << "shutdown_controler::update--->定时关机的分钟数无效,不启动定时器:" << minutes;
    return;
  }
  // The minutes are widened before the multiplication: 30 gives 1800000 ms, while 35792 would
  // already overflow a 32-bit int.
  timer = calls_.set(static_cast<std::uint64_t>(minutes) * ms_per_minute, 1, TimerProc, 0);
  if (timer == 0) BOOST_LOG_SEV(log::instance(), log::error) << "shutdown_controler::update--->启动定时器失败";
}

void shutdown_controler::__cancel() {
  if (timer == 0) return;
  calls_.kill(timer);
  timer = 0;
}

}  // namespace qel

void TimerProc(platform::mmtimer::timer_id, unsigned, std::uintptr_t, std::uintptr_t, std::uintptr_t) {
  BOOST_LOG(qel::log::instance()) << "TimerProc--->执行关机操作";
  qel::shutdown_windows();
}
