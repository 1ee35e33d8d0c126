// qel::callback_gate: how a transfer controller runs the engine's callbacks.
// Each callback's work runs under the gate's lock unless the gate is closed,
// and whatever it throws goes to the controller's view instead of the
// engine's thread. A controller's destructor closes the gate first: no work
// starts after that, and the work running ends before close returns.
//
// report_current_exception passes the exception being handled to the view:
// a client error as it is, any other one as a qel::io_error (code 0) carrying
// its text; each is logged first, after `where`.
//
// Thread safety: run on the engine's callback thread, close on the thread
// that destroys the controller.
#pragma once

#include "client/records/view.h"

#include <atomic>
#include <mutex>
#include <string>

namespace qel {

// Call inside a catch block only. `target` may be null (logged only).
void report_current_exception(view* target, const std::string& where);

class callback_gate {
 public:
  template <class Body>
  void run(view* target, const std::string& where, Body body) {
    std::lock_guard<std::mutex> running(lock_);
    if (closed_) return;
    try {
      body();
    } catch (...) {
      report_current_exception(target, where);
    }
  }

  void close() {
    closed_ = true;
    std::lock_guard<std::mutex> wait_for_running(lock_);
  }

 private:
  std::mutex lock_;  // held by the running work
  std::atomic<bool> closed_{false};
};

}  // namespace qel
