// platform::log_line: how the platform layers write a log line without knowing
// the program's logger.
//
//   platform::log_line(platform::log_level::error) << "power::x--->" << text;
//
// The line is handed, whole, to the sink the program installed with
// set_log_sink() (the client's logger installs one when it starts). Until a
// sink is installed, and in programs that install none (the engine carries
// its own copy of the platform code), lines go to standard error.
//
// Thread safety: any thread may write lines and install the sink; a line is
// written by one call of the sink, so lines of several threads never mix.
#pragma once

#include <sstream>
#include <string>

namespace platform {

// The same order as the client logger's severities.
enum class log_level { trace, debug, info, warning, error, fatal };

// Receives each finished line. Must be callable from any thread.
using log_sink = void (*)(log_level level, const std::string& text);

// Installs the sink (nullptr: back to standard error).
void set_log_sink(log_sink sink);

// Hands one finished line to the sink.
void write_log_line(log_level level, const std::string& text);

// Collects one line from stream insertions and writes it when destroyed.
class log_line {
 public:
  explicit log_line(log_level level) : level_(level) {}
  log_line(const log_line&) = delete;
  log_line& operator=(const log_line&) = delete;
  ~log_line() { write_log_line(level_, text_.str()); }

  template <typename T>
  log_line& operator<<(const T& value) {
    text_ << value;
    return *this;
  }

 private:
  log_level level_;
  std::ostringstream text_;
};

}  // namespace platform
