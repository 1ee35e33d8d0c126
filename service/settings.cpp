/*
 * Turns the command line into a settings value and picks the state folder from the environment.
 * parse_settings hands each option's following argument to number_option, whose exception ends the
 * parsing at the first bad one. state_folder tries its variables in order through env_value, which
 * treats an empty variable as unset.
 */
#include "service/settings.h"

#include "platform/svc/svc.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace checksvc {

const char usage[] = "usage: checksvc --service [--port N] [--timeout SECONDS]";

namespace {

// A whole decimal number within [low, high], or an exception naming the option.
int number_option(const char* option, const char* text, int low, int high) {
  if (!text) throw std::invalid_argument(std::string(option) + " needs a value");
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // No digits leave end at text, and trailing text as in "80x" leaves *end non-NUL. ERANGE marks a
  // number past long, which is why errno is cleared first. The range check precedes the narrowing
  // to int.
  if (end == text || *end != '\0' || errno == ERANGE || value < low || value > high) {
    throw std::invalid_argument(std::string(option) + " wants a number from " + std::to_string(low) +
                                " to " + std::to_string(high) + ", not \"" + text + "\"");
  }
  return static_cast<int>(value);
}

const char* env_value(const char* name) {
  const char* value = std::getenv(name);
  return (value && *value) ? value : nullptr;
}

}  // namespace

settings parse_settings(int argc, char** argv) {
  settings result;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Null when the option comes last, which number_option reports as a missing value.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(arg, platform::svc::service_argument) == 0) continue;
    if (std::strcmp(arg, "--port") == 0) {
      result.port = number_option(arg, value, 0, 65535);
      ++i;
    } else if (std::strcmp(arg, "--timeout") == 0) {
      result.timeout_seconds = number_option(arg, value, 1, 3600);
      ++i;
    } else {
      throw std::invalid_argument(std::string("unknown argument \"") + arg + "\"");
    }
  }
  return result;
}

std::string state_folder() {
  namespace fs = std::filesystem;
  fs::path folder;
  if (const char* state = env_value("STATE_DIRECTORY")) {
    // systemd separates several state directories with colons.
    const char* colon = std::strchr(state, ':');
    // "/a:/b" gives "/a".
    folder = colon ? std::string(state, colon) : std::string(state);
  } else if (const char* xdg_state = env_value("XDG_STATE_HOME")) {
    folder = fs::path(xdg_state) / "checksvc";
  } else if (const char* home = env_value("HOME")) {
    folder = fs::path(home) / ".local" / "state" / "checksvc";
  } else {
    return ".";
  }
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  return folder.string();
}

}  // namespace checksvc
