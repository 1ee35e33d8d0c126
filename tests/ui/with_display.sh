#!/bin/sh
# Runs a GUI test program on the display that is set, or else on a virtual
# one of its own (xvfb-run). Listing the tests needs no display.
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
