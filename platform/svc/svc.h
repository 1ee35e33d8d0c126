// The service manager as a service program sees it: the dispatcher that runs the
// service's main function, the control handler it registers and the status
// reports it makes.
//
// Here the manager is systemd: the program runs in the foreground under a unit
// whose command line carries the argument "--service". SIGTERM (and SIGINT, for a
// run from a terminal) becomes the stop control, delivered to the registered
// handler on the dispatcher's thread. Each status report is written as one line
// to standard error (the unit's journal). systemd learns how the service ended
// from the process's exit status: stopped_exit_status() gives the one matching
// the last STOPPED report.
//
// Thread safety: start_dispatcher is called once, from the program's main thread
// before it starts any other thread. register_handler and set_status may be called
// from any thread while the dispatcher runs.
#pragma once

#include <cstdint>

namespace platform {
namespace svc {

// Numbers as the service manager gives them.
constexpr std::uint32_t service_win32_own_process = 16;
constexpr std::uint32_t service_accept_stop = 1;
constexpr std::uint32_t service_control_stop = 1;
constexpr std::uint32_t no_error = 0;
// start_dispatcher's error when the program was not started as a service.
constexpr std::uint32_t error_failed_service_controller_connect = 1063;
// start_dispatcher's error when a dispatcher already runs in this process.
constexpr std::uint32_t error_service_already_running = 1056;

enum class state : std::uint32_t {
  stopped = 1,
  start_pending = 2,
  stop_pending = 3,
  running = 4,
};

struct service_status {
  std::uint32_t service_type = service_win32_own_process;
  state current_state = state::stopped;
  std::uint32_t controls_accepted = 0;
  std::uint32_t win32_exit_code = no_error;
  std::uint32_t service_specific_exit_code = 0;
  std::uint32_t checkpoint = 0;
  std::uint32_t wait_hint = 0;
};

// The argument by which the unit tells the program it runs as a service.
constexpr const char* service_argument = "--service";

// argv[0] is the service's name; the rest are the program's arguments without
// service_argument.
using service_main_function = void (*)(int argc, char** argv);
using handler_function = void (*)(std::uint32_t control);

struct service_table_entry {
  const char* name;
  service_main_function main;
};

// Opaque; null means "no handle".
struct status_target;
using status_handle = status_target*;

// Runs the service: calls entry.main on a thread of its own, passes stop controls
// to the registered handler, and returns 0 once entry.main has returned. Returns
// error_failed_service_controller_connect at once, running nothing, when argv
// lacks service_argument. Leaves SIGTERM and SIGINT blocked in the calling thread.
std::uint32_t start_dispatcher(const service_table_entry& entry, int argc, char** argv);

// Registers the control handler of the running service. Null when no dispatcher
// runs or the name is not the running service's.
status_handle register_handler(const char* name, handler_function handler);

// Reports the service's status. False when the handle is null or its dispatcher
// has ended.
bool set_status(status_handle handle, const service_status& status);

// The process exit status telling systemd how the service ended: 0 when its last
// STOPPED report carried exit code 0 (or there was none), that code when it fits
// in an exit status, 1 otherwise.
int stopped_exit_status();

}  // namespace svc
}  // namespace platform
