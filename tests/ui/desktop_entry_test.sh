#!/usr/bin/env bash
# Installs the client (component "client") from the build tree BUILD into a
# temporary prefix whose name holds a blank, a quote and a percent sign, then
# checks the desktop entry that takes the site's links: desktop-file-validate
# accepts it, its Exec names the installed program (quoted) with %u, and it
# handles the zavik scheme.
#   desktop_entry_test.sh BUILD
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/desktop-entry.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/pre fix \"100%\""

cmake --install "$build" --component client --prefix "$prefix" >"$work/install.log"
entry="$prefix/share/applications/orvane.desktop"
[ -f "$entry" ] || { echo "no desktop entry at $entry"; cat "$work/install.log"; exit 1; }
[ -x "$prefix/bin/orvane" ] || { echo "the program was not installed"; exit 1; }

desktop-file-validate "$entry"

# What the entry's Exec should read: the path quoted for the Exec key
# ("\"" for a quote, "%%" for a percent sign), the backslash doubled by the
# file format.
expected_exec="Exec=\"$work/pre fix \\\\\"100%%\\\\\"/bin/orvane\" %u"
actual_exec=$(grep '^Exec=' "$entry")
if [ "$actual_exec" != "$expected_exec" ]; then
  echo "Exec is:       $actual_exec"
  echo "Exec should be: $expected_exec"
  exit 1
fi
grep -qx 'MimeType=x-scheme-handler/zavik;' "$entry" || { echo "no zavik scheme in the entry"; exit 1; }
echo "desktop entry ok: $entry"
