#include "client/ui/figures.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace qel::figures {
namespace {

using clock = std::chrono::steady_clock;

std::atomic<clock::rep> start{0};

}  // namespace

void mark_start() { start = clock::now().time_since_epoch().count(); }

std::int64_t elapsed_ms() {
  clock::rep expected = 0;
  start.compare_exchange_strong(expected, clock::now().time_since_epoch().count());
  const clock::duration since = clock::now().time_since_epoch() - clock::duration(start.load());
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

std::int64_t peak_memory_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      std::istringstream value(line.substr(6));
      std::int64_t kib = 0;
      value >> kib;
      return kib;
    }
  }
  return 0;
}

}  // namespace qel::figures
