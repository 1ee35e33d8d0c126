#!/bin/sh
# Runs a GUI test program on the display that is set, or else on a virtual
# one of its own (xvfb-run). Listing the tests needs no display.
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
# GTK's own settings (the file chooser's) stay in memory, never the user's.
export GSETTINGS_BACKEND=memory
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
# Tests that need a bare X server (no tray, no desktop) know it by this.
export QEL_OWN_DISPLAY=1
# Xvfb has no GL: WebKit draws pages without its compositor, or not at all.
export WEBKIT_DISABLE_COMPOSITING_MODE=1
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
