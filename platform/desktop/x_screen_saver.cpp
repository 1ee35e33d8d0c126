// The X server's screen saver through our own connection, so that a
// suspension lasts exactly as long as the process (the server lifts it when
// the connection closes).
#include "platform/desktop/screen_saver.h"

#include "platform/desktop/desktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform::desktop {

namespace {

class x_service : public screen_saver_service {
 public:
  x_service() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
      warn("screen saver: no X display");
      return;
    }
    int event_base = 0, error_base = 0;
    extension_ = XScreenSaverQueryExtension(display_, &event_base, &error_base);
    if (!extension_) warn("screen saver: the X server has no MIT-SCREEN-SAVER extension");
  }
  ~x_service() override {
    if (display_) XCloseDisplay(display_);
  }

  saver_state state() override {
    if (!display_ || !extension_) return saver_state::not_available;
    int timeout = 0, interval = 0, prefer_blanking = 0, allow_exposures = 0;
    XGetScreenSaver(display_, &timeout, &interval, &prefer_blanking, &allow_exposures);
    return timeout > 0 ? saver_state::enabled : saver_state::not_enabled;
  }
  void inhibit() override { suspend(True); }
  void release() override { suspend(False); }

 private:
  void suspend(Bool on) {
    if (!display_ || !extension_) return;
    XScreenSaverSuspend(display_, on);
    XFlush(display_);
  }

  Display* display_ = nullptr;
  bool extension_ = false;
};

}  // namespace

std::unique_ptr<screen_saver_service> x_screen_saver_service() {
  return std::make_unique<x_service>();
}

}  // namespace platform::desktop
