// The settings of checksvc, read from its command line, and the folder where it
// keeps its state.
//
//   checksvc --service [--port N] [--timeout SECONDS]
//
// --port: the TCP port on 127.0.0.1 (default 25800; 0 takes any free port, which
//   the service then names in its trace).
// --timeout: how long one connection may stall on receiving or sending before it
//   is dropped (default 5 seconds), so a silent client cannot hold the service.
//
// Thread safety: parse_settings and state_folder read only their arguments and
// the environment; call them before starting threads.
#pragma once

#include <stdexcept>
#include <string>

namespace checksvc {

struct settings {
  static constexpr int default_port = 25800;
  static constexpr int default_timeout_seconds = 5;

  int port = default_port;
  int timeout_seconds = default_timeout_seconds;
};

// The usage line printed with a settings error.
extern const char usage[];

// Reads the options above; the service argument is passed over. Throws
// std::invalid_argument, with a message naming the culprit, on anything else.
settings parse_settings(int argc, char** argv);

// The service's state folder: the first entry of $STATE_DIRECTORY (set by the
// systemd unit), else $XDG_STATE_HOME/checksvc, else ~/.local/state/checksvc,
// else the current folder. Created when missing (errors are left to the caller's
// first use of it).
std::string state_folder();

}  // namespace checksvc
