// The service itself: its process-wide state and the three functions the service
// manager runs.
//
// ServiceMain runs on the dispatcher's service thread: it registers the control
// handler, reports START_PENDING then RUNNING, runs ServiceWorkerThread on a
// thread of its own until it ends, and reports STOPPED with the worker's result
// as exit code (0 after a stop, an error number when binding or accepting failed).
// ServiceCtrlHandler runs on the dispatcher's thread: a stop while RUNNING reports
// STOP_PENDING, signals g_ServiceStopEvent, wakes the worker's accept and shuts
// down the connections in progress, which end unanswered.
// ServiceWorkerThread accepts connections on 127.0.0.1 until stopped and serves
// each on a thread of its own with a copy of the service object, at most 32 at
// once; after a stop it returns once those connections have ended, at once.
//
// Thread safety: service (the listening object) belongs to the worker while it
// runs, each copy to its connection's thread; service_status is
// guarded by a lock of its own; g_ServiceStopEvent is atomic. service_settings is
// set by main before the dispatcher starts and only read afterwards.
#pragma once

#include "platform/svc/svc.h"
#include "service/binding_check.h"
#include "service/settings.h"

#include <atomic>
#include <cstdint>

// The name the service registers its handler under.
constexpr const char* service_name = "My Sample Service";

extern BindingCheck service;
extern platform::svc::service_status service_status;
extern platform::svc::status_handle service_status_handle;
extern std::atomic<bool> g_ServiceStopEvent;
extern checksvc::settings service_settings;

void ServiceMain(int argc, char** argv);
void ServiceCtrlHandler(std::uint32_t control);
// Returns 0 when the loop ended by a stop, otherwise the error number of the
// failed bind or accept (1 when the system gave none).
int ServiceWorkerThread(BindingCheck* service_object);
