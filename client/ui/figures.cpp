/*
 * Keeps one start time, held in an atomic, and one optional line collector, which a mutex guards
 * while it is replaced or called.
 */
#include "client/ui/figures.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>

namespace qel::figures {
namespace {

using clock = std::chrono::steady_clock;

std::atomic<clock::rep> start{0};

std::mutex collector_mutex;
std::function<void(const std::string&)> collector;  // guarded by collector_mutex

}  // namespace

void mark_start() { start = clock::now().time_since_epoch().count(); }

std::int64_t elapsed_ms() {
  clock::rep expected = 0;
  // Writes only while start is still 0, so an earlier mark is kept.
  start.compare_exchange_strong(expected, clock::now().time_since_epoch().count());
  const clock::duration since = clock::now().time_since_epoch() - clock::duration(start.load());
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

std::int64_t peak_memory_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      // For "VmHWM:  5120 kB" the extraction skips the blanks and stops at the unit, giving 5120.
      std::istringstream value(line.substr(6));
      std::int64_t kib = 0;
      value >> kib;
      return kib;
    }
  }
  return 0;
}

void set_collector(std::function<void(const std::string& line)> c) {
  std::lock_guard<std::mutex> lock(collector_mutex);
  collector = std::move(c);
}

void report(const std::string& line) {
  std::lock_guard<std::mutex> lock(collector_mutex);
  // Runs under the mutex, so the collector must not call report() or set_collector().
  if (collector) collector(line);
}

}  // namespace qel::figures
