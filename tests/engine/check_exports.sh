#!/bin/sh
# Fails when the library exports a symbol outside the ITS interface, or none.
set -eu
library="$1"
symbols=$(nm -D --defined-only -C "$library" | cut -d' ' -f3-)
[ -n "$symbols" ] || { echo "no exported symbols in $library"; exit 1; }
foreign=$(printf '%s\n' "$symbols" |
  grep -Ev '^(ITS::|vtable for ITS::|typeinfo for ITS::|typeinfo name for ITS::)' || true)
if [ -n "$foreign" ]; then
  echo "exported outside the ITS interface:"
  printf '%s\n' "$foreign"
  exit 1
fi
printf '%s\n' "$symbols" | grep -q '^vtable for ITS::IInternetTransformSystem$' || {
  echo "the engine interface's virtual table is not exported"; exit 1; }
