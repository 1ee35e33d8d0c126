#include "service/check_service.h"

#include "service/connection_pool.h"
#include "service/jsonp_reply.h"
#include "service/open_connections.h"
#include "service/request_log.h"
#include "service/trace.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace svc = platform::svc;
using checksvc::trace;

BindingCheck service;
svc::service_status service_status;
svc::status_handle service_status_handle = nullptr;
std::atomic<bool> g_ServiceStopEvent{false};
checksvc::settings service_settings;

namespace {

// Guards service_status, so that a stop and the service thread's reports do not
// interleave.
std::mutex status_mutex;

// The worker's listening socket once bound (-1 before and after), for the
// handler to wake a pending accept. Closing it from another thread would not wake
// accept on Linux and could close a reused descriptor; shutdown does wake it and
// the worker keeps ownership.
std::atomic<int> listening_socket{-1};

constexpr char listen_address[] = "127.0.0.1";
constexpr int listen_backlog = 100;

// Connections served at once; further ones wait in the listen backlog.
constexpr std::size_t max_connections = 32;

// The threads serving connections. The handler wakes the worker's wait for a
// free one when a stop comes.
checksvc::connection_pool connections(max_connections);

// Their sockets: a stop shuts them all down, so that it never waits for a
// client, and each is closed through here.
checksvc::open_connections open_sockets;

int close_connection_socket(struct soap*, SOAP_SOCKET socket) { return open_sockets.close(socket); }

// Fills and reports the status; the caller holds status_mutex.
bool report_locked(svc::state state, std::uint32_t controls, std::uint32_t exit_code,
                   std::uint32_t checkpoint) {
  service_status.service_type = svc::service_win32_own_process;
  service_status.current_state = state;
  service_status.controls_accepted = controls;
  service_status.win32_exit_code = exit_code;
  service_status.service_specific_exit_code = 0;
  service_status.checkpoint = checkpoint;
  service_status.wait_hint = 0;
  return svc::set_status(service_status_handle, service_status);
}

void report(svc::state state, std::uint32_t controls, std::uint32_t exit_code, std::uint32_t checkpoint) {
  std::lock_guard<std::mutex> lock(status_mutex);
  if (!report_locked(state, controls, exit_code, checkpoint))
    trace("My Sample Service: ServiceMain: SetServiceStatus returned error");
}

int error_number(const BindingCheck& context) { return context.errnum ? context.errnum : 1; }

int bound_port(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return -1;
}

// Sets up the context for serving: the GET answer, rebinding right after a
// restart, no SIGPIPE from a client that went away, and time-outs so that one
// stalled client cannot hold the service.
void prepare(BindingCheck& context) {
  context.fget = checksvc::http_get;
  context.bind_flags = SO_REUSEADDR;
  context.socket_flags = MSG_NOSIGNAL;
  context.recv_timeout = service_settings.timeout_seconds;
  context.send_timeout = service_settings.timeout_seconds;
  context.transfer_timeout = 2 * service_settings.timeout_seconds;
}

// Serves one accepted connection with its own service object, then releases
// the request's data and logs the request.
void serve_connection(BindingCheck* connection, checksvc::request_log& log) {
  connection->serve();
  connection->destroy();
  // Closed here through open_sockets whatever serve left open.
  soap_force_closesock(connection);
  log.record();
  delete connection;
}

// Hands the connection `listener` has just accepted to a service object and a
// thread of its own. When the system refuses a thread, the connection is
// served here, which holds up accepting but answers it.
void serve_on_a_thread_of_its_own(BindingCheck& listener, checksvc::request_log& log) {
  BindingCheck* connection = listener.copy();
  // The socket is the copy's now: the listener's next accept must not close it.
  listener.socket = SOAP_INVALID_SOCKET;
  open_sockets.add(connection->socket);
  connection->fclosesocket = close_connection_socket;
  if (!connections.start([connection, &log] { serve_connection(connection, log); })) {
    trace("My Sample Service: ServiceWorkerThread: cannot start a thread for a connection; serving it here");
    serve_connection(connection, log);
  }
}

}  // namespace

int ServiceWorkerThread(BindingCheck* service_object) {
  BindingCheck& context = *service_object;
  trace("My Sample Service: ServiceWorkerThread: Entry");
  prepare(context);
  const std::string where = std::string(listen_address) + ":" + std::to_string(service_settings.port);
  if (!soap_valid_socket(context.bind(listen_address, service_settings.port, listen_backlog))) {
    trace("My Sample Service: ServiceWorkerThread: bind to " + where +
          " failed: " + std::strerror(error_number(context)));
    return error_number(context);
  }
  listening_socket.store(context.master);

  const std::string log_path = checksvc::state_folder() + "/123.txt";
  checksvc::request_log log(log_path);
  if (!log.is_open()) {
    trace("My Sample Service: ServiceWorkerThread: cannot open " + log_path + ": " + log.error() +
          "; serving without it");
  }
  // Said once everything is ready, so whoever waits for it finds the log emptied.
  trace("My Sample Service: ServiceWorkerThread: listening on " + std::string(listen_address) + ":" +
        std::to_string(bound_port(context.master)));

  int result = 0;
  bool accept_failed = false;
  while (connections.wait_for_room([] { return g_ServiceStopEvent.load(); })) {
    if (!soap_valid_socket(context.accept())) {
      if (!g_ServiceStopEvent.load()) {
        result = error_number(context);
        trace("My Sample Service: ServiceWorkerThread: accept failed: " + std::string(std::strerror(result)));
      }
      accept_failed = true;
      break;
    }
    serve_on_a_thread_of_its_own(context, log);
  }
  listening_socket.store(-1);
  // Nothing new is accepted; after a stop the connections in progress were
  // shut down and end at once, and the log they write to lives until then.
  connections.wait_until_idle();
  if (!accept_failed) trace("My Sample Service: ServiceWorkerThread: Exit");
  return result;
}

void ServiceMain(int /*argc*/, char** /*argv*/) {
  trace("My Sample Service: ServiceMain: Entry");
  service_status_handle = svc::register_handler(service_name, ServiceCtrlHandler);
  if (!service_status_handle) {
    trace("My Sample Service: ServiceMain: RegisterServiceCtrlHandler returned error");
    trace("My Sample Service: ServiceMain: Exit");
    return;
  }

  report(svc::state::start_pending, 0, svc::no_error, 0);
  trace("My Sample Service: ServiceMain: Performing Service Start Operations");
  g_ServiceStopEvent.store(false);
  report(svc::state::running, svc::service_accept_stop, svc::no_error, 0);

  int worker_result = 0;
  try {
    std::thread worker([&worker_result] { worker_result = ServiceWorkerThread(&service); });
    trace("My Sample Service: ServiceMain: Waiting for Worker Thread to complete");
    worker.join();
  } catch (const std::system_error& e) {
    trace(std::string("My Sample Service: ServiceMain: cannot start the worker thread: ") + e.what());
    worker_result = e.code().value() ? e.code().value() : 1;
  }

  trace("My Sample Service: ServiceMain: Worker Thread Stop Event signaled");
  trace("My Sample Service: ServiceMain: Performing Cleanup Operations");
  report(svc::state::stopped, 0, static_cast<std::uint32_t>(worker_result), 3);
  trace("My Sample Service: ServiceMain: Exit");
}

void ServiceCtrlHandler(std::uint32_t control) {
  trace("My Sample Service: ServiceCtrlHandler: Entry");
  if (control == svc::service_control_stop) {
    trace("My Sample Service: ServiceCtrlHandler: SERVICE_CONTROL_STOP Request");
    bool stopping = false;
    bool reported = true;
    {
      std::lock_guard<std::mutex> lock(status_mutex);
      if (service_status.current_state == svc::state::running) {
        stopping = true;
        reported = report_locked(svc::state::stop_pending, 0, svc::no_error, 4);
      }
    }
    if (!reported) trace("My Sample Service: ServiceCtrlHandler: SetServiceStatus returned error");
    if (stopping) {
      g_ServiceStopEvent.store(true);
      const int socket = listening_socket.load();
      if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
      // No client holds the stop up: what is under way ends unanswered.
      open_sockets.close_all();
      connections.wake();
    }
  }
  trace("My Sample Service: ServiceCtrlHandler: Exit");
}
