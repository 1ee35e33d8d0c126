/*
 * Routes each finished line to one shared sink, held in an atomic pointer, or to stderr while that
 * pointer is null.
 */
#include "platform/log/log.h"

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

std::atomic<log_sink> installed_sink{nullptr};

const char* level_name(log_level level) {
  switch (level) {
    case log_level::trace: return "trace";
    case log_level::debug: return "debug";
    case log_level::info: return "info";
    case log_level::warning: return "warning";
    case log_level::error: return "error";
    case log_level::fatal: return "fatal";
  }
  return "?";
}

}  // namespace

void set_log_sink(log_sink sink) { installed_sink.store(sink); }

void write_log_line(log_level level, const std::string& text) {
  // Loaded once, so the pointer tested is the one called; a line under way may still reach a sink
  // that has just been replaced.
  if (log_sink sink = installed_sink.load()) {
    sink(level, text);
    return;
  }
  // One fprintf a line: stdio locks the stream, so lines stay whole.
  std::fprintf(stderr, "[%s] %s\n", level_name(level), text.c_str());
}

}  // namespace platform
