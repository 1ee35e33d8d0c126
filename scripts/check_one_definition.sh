#!/usr/bin/env bash
# Fails when a function or variable is defined in more than one of the
# project's static libraries: which body a program runs would then depend on
# its link order.
#   scripts/check_one_definition.sh [build-dir]    (default build/)
set -euo pipefail
build="${1:-build}"
list="$build/static_libraries.txt"   # written by CMake: this build's libraries
[ -s "$list" ] || { echo "check_one_definition: no $list (configure and build first)"; exit 1; }
mapfile -t libraries < <(grep -v '^$' "$list")

# One line a strong global definition: "<symbol> <library>". Weak and unique
# symbols (inline functions, templates, their statics) may repeat by design.
for library in "${libraries[@]}"; do
  nm --defined-only --extern-only "$library" 2>/dev/null |
    awk -v lib="$(basename "$library")" 'NF == 3 && $2 ~ /^[TDBRG]$/ { print $3, lib }'
done | sort -u | awk '
  { libs[$1] = ($1 in libs) ? libs[$1] " " $2 : $2; count[$1]++ }
  END { for (s in count) if (count[s] > 1) { print s ": " libs[s]; bad = 1 } exit bad }
' > "$build/one_definition.txt" || {
  echo "check_one_definition: defined in more than one library:"
  c++filt < "$build/one_definition.txt"
  exit 1
}
echo "check_one_definition: ${#libraries[@]} libraries, no function or variable defined twice"
