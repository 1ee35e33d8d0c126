// The update step of the client's start-up, once the main window stands.
//
// update_steps is what the step asks of the self-update (qel::update, or a
// test's double). run_update_step, in this order: deletes the running
// version's installer; when an installer that an earlier start downloaded
// waits, starts it silently, and when it started, calls end_process(0) and
// returns true: the caller ends the client at once, so that the installer can
// replace it. Otherwise (none waits, or it did not start) asks the site, and
// only when an update is required and the site's version is newer starts the
// download of the new installer for the next start; returns false.
//
// Thread safety: UI thread, during start-up.
#pragma once

#include <functional>

namespace qel {

class update_steps {
 public:
  virtual ~update_steps() = default;
  virtual void remove_old_installers() = 0;
  virtual bool find_installer() = 0;
  virtual bool run_installer(bool silent) = 0;
  virtual bool is_force() = 0;
  virtual bool has_new_version() const = 0;
  virtual void start_download() = 0;
};

bool run_update_step(update_steps& update, const std::function<void(int code)>& end_process);

}  // namespace qel
