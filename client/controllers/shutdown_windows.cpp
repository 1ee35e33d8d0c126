/*
 * Sends the power-off request with the lock held, so a second caller waits for the outcome; only
 * an accepted request is remembered, and a refused one can be tried again by a later call.
 */
#include "client/controllers/shutdown_windows.h"

#include "client/core/log.h"
#include "platform/power/power.h"

#include <mutex>

namespace qel {

namespace {

std::mutex lock;
bool accepted = false;  // under lock

}  // namespace

void shutdown_windows() {
  std::lock_guard<std::mutex> hold(lock);
  if (accepted) {
    BOOST_LOG(log::instance()) << "TimerProc--->关机请求已被接受,不再重复";
    return;
  }
  const int code = platform::power::power_off();
  if (code != 0) {
    BOOST_LOG(log::instance()) << "TimerProc--->执行关机操作失败,错误码:" << code;
    return;
  }
  accepted = true;
}

}  // namespace qel
