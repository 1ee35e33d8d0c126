/*
 * Keeps one process-wide back end behind a mutex: install swaps it, power_off runs it. The
 * systemctl back end folds the outcome of run_process into one number, 0 for success.
 */
#include "platform/power/power.h"

#include "platform/log/log.h"
#include "platform/process/process.h"

#include <cerrno>
#include <mutex>
#include <utility>

namespace platform {
namespace power {

namespace {

int refuse() {
  platform::log_line(platform::log_level::warning) << "power::power_off--->未安装关机方式,不关机";
  return EPERM;
}

std::mutex lock;

back_end& installed() {
  static back_end current = refuse;
  return current;
}

}  // namespace

int power_off() {
  back_end current;
  {
    std::lock_guard<std::mutex> hold(lock);
    // Copied under the lock and called after its release, so a slow back end holds up no install
    // and may call install itself without a deadlock.
    current = installed();
  }
  return current();
}

back_end install(back_end replacement) {
  std::lock_guard<std::mutex> hold(lock);
  back_end previous = std::move(installed());
  installed() = replacement ? std::move(replacement) : back_end(refuse);
  return previous;
}

back_end systemctl_back_end(const boost::filesystem::path& program) {
  return [program] {
    if (!program.is_absolute()) {
      platform::log_line(platform::log_level::error) << "power::systemctl--->不是绝对路径: " << program.string();
      return EINVAL;
    }
    const process_outcome outcome = run_process(program, {"--no-ask-password", "poweroff"});
    if (outcome.succeeded()) return 0;
    platform::log_line(platform::log_level::error)
        << "power::systemctl--->" << program.string() << " 失败: " << outcome.output_tail;
    // The errno goes first, as a program that never started has neither exit code nor signal. One
    // ended by signal 9 gives 137.
    if (!outcome.started) return outcome.start_error;
    return outcome.exited ? outcome.exit_code : 128 + outcome.signal;
  };
}

}  // namespace power
}  // namespace platform
