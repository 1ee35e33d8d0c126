/*
 * Sends one press and release of an X wheel button per notch over a private display connection,
 * once the server has confirmed XTest.
 */
#include "platform/ui/wx/wheel.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace platform::ui {

bool turn_wheel(int clicks) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  const bool ok = XTestQueryExtension(display, &event_base, &error_base, &major, &minor);
  if (ok) {
    // X numbers the wheel's turns as buttons: 4 up, 5 down.
    const unsigned button = clicks > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(clicks); ++i) {
      XTestFakeButtonEvent(display, button, True, CurrentTime);
      XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    // Flushes the buffered requests and waits until the server has processed them.
    XSync(display, False);
  }
  XCloseDisplay(display);
  return ok;
}

}  // namespace platform::ui
