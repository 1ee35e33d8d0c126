// Helpers shared by the channel and HTTP client tests.
//
// Thread safety: one test thread.
#pragma once

#include <chrono>
#include <string>

namespace net_test {

// The resolver rejects it before asking a server: its first label is longer
// than 63 bytes.
inline std::string unresolvable_name() { return std::string(64, 'a') + ".invalid"; }

class stopwatch {
 public:
  int ms() const {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start_)
                                .count());
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace net_test
