#!/bin/sh
# Runs a GUI test program on a virtual display of its own, so that gui tests
# can run side by side: each Xvfb picks a free display number itself
# (-displayfd), which parallel `xvfb-run -a` could not do safely. Listing
# the tests needs no display. The display goes with the program, also when
# the program is killed (a test's timeout).
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
# GTK's own settings (the file chooser's) stay in memory, never the user's.
export GSETTINGS_BACKEND=memory
# Tests that need a bare X server (no tray, no desktop) know it by this.
export QEL_OWN_DISPLAY=1
# Xvfb has no GL: WebKit draws pages without its compositor, or not at all.
export WEBKIT_DISABLE_COMPOSITING_MODE=1
unset WAYLAND_DISPLAY

dir=$(mktemp -d "${TMPDIR:-/tmp}/display.XXXXXX") || exit 1
xvfb=""
finish() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

mkfifo "$dir/number"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/number" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
number=""
read -r number <"$dir/number"
if [ -z "$number" ]; then
  echo "with_display: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
