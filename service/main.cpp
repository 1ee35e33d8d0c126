// checksvc: answers the site's page on 127.0.0.1 so that it can tell the client
// is installed. Runs in the foreground under its systemd unit (checksvc.service),
// which passes --service; SIGTERM stops it.
#include "platform/svc/svc.h"
#include "service/check_service.h"
#include "service/settings.h"
#include "service/trace.h"

#include <csignal>
#include <iostream>
#include <stdexcept>

namespace svc = platform::svc;
using checksvc::trace;

int main(int argc, char** argv) {
  trace("My Sample Service: Main: Entry");
  try {
    service_settings = checksvc::parse_settings(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::cerr << "checksvc: " << e.what() << "\n" << checksvc::usage << "\n";
    return 2;
  }
  // A client that hangs up must not end the service.
  std::signal(SIGPIPE, SIG_IGN);

  const svc::service_table_entry entry{service_name, ServiceMain};
  if (const std::uint32_t error = svc::start_dispatcher(entry, argc, argv)) {
    trace("My Sample Service: Main: StartServiceCtrlDispatcher returned error");
    if (error == svc::error_failed_service_controller_connect) {
      std::cerr << "checksvc: not started as a service: run its systemd unit, or by hand\n"
                << checksvc::usage << "\n";
    }
    return static_cast<int>(error);
  }
  trace("My Sample Service: Main: Exit");
  return svc::stopped_exit_status();
}
