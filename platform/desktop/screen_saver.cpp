/*
 * Tracks one inhibition in a flag, so inhibit() and release() reach the service in strict
 * alternation.
 */
#include "platform/desktop/screen_saver.h"

#include "platform/desktop/desktop.h"

#include <utility>

namespace platform::desktop {

screen_saver::screen_saver(std::unique_ptr<screen_saver_service> service)
    : service_(std::move(service)) {}

bool screen_saver::active() { return service_->state() == saver_state::enabled; }

void screen_saver::switch_off() {
  if (inhibited_) return;
  // The flag stays false here, so a later call asks the service again and restore() releases
  // nothing.
  if (service_->state() == saver_state::not_available) {
    warn("screen saver not available: not switched off");
    return;
  }
  service_->inhibit();
  inhibited_ = true;
}

void screen_saver::restore() {
  if (!inhibited_) return;
  service_->release();
  inhibited_ = false;
}

}  // namespace platform::desktop
