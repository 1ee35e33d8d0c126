#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang in build-fuzz/ and runs each
# for a bounded time from its seed corpus; not part of CI's run.
#   scripts/fuzz.sh [seconds] [target...]
# seconds: run time per target (default 60); targets: names as in fuzz/corpus/
# (default all). At most QEL_FUZZ_PARALLEL (default 3) fuzzers run at once and
# the build uses QEL_FUZZ_JOBS (default 4) jobs. Corpora grow in
# build-fuzz/corpus/<target>; logs go to build-fuzz/logs/<target>.log and a
# crashing input to build-fuzz/artifacts/<target>/. Exits non-zero when any
# target finds something or cannot run; a seconds value that is not a number
# or a name that names no target is an error (exit 2), told before any build.
set -euo pipefail
cd "$(dirname "$0")/.."

known=()
for dir in fuzz/corpus/*/; do known+=("$(basename "$dir")"); done
usage() {
  echo "fuzz.sh: $1" >&2
  echo "usage: scripts/fuzz.sh [seconds] [target...]; targets: ${known[*]}" >&2
  exit 2
}

seconds="${1:-60}"
shift || true
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage "seconds must be a whole number above 0, not '$seconds'"
for target in "$@"; do
  is_known=0
  for name in "${known[@]}"; do [ "$target" != "$name" ] || is_known=1; done
  [ "$is_known" = 1 ] || usage "no fuzz target is named '$target'"
done

bash scripts/install-deps.sh fuzz

build_dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_BUILD_FUZZ=ON >/dev/null
cmake --build "$build_dir" -j "${QEL_FUZZ_JOBS:-4}" --target fuzzers

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${known[@]}")

# The HTTP target talks to a server of its own on 127.0.0.1; where a network
# namespace can be made, it runs in one that has nothing but loopback.
netns=()
if unshare -rn true 2>/dev/null; then
  netns=(unshare -rn sh -c 'ip link set lo up 2>/dev/null; exec "$@"' netns)
fi

run_one() {
  local target="$1"
  # Absolute paths: a target may change its current folder.
  local corpus="$PWD/$build_dir/corpus/$target" artifacts="$PWD/$build_dir/artifacts/$target/"
  local scratch="$PWD/$build_dir/tmp/$target"
  mkdir -p "$corpus" "$artifacts" "$scratch"
  local wrap=()
  [ "$target" != http_reply ] || wrap=("${netns[@]}")
  TMPDIR="$scratch" "${wrap[@]}" "$build_dir/fuzz/${target}_fuzz" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$corpus" "$PWD/fuzz/corpus/$target" \
    >"$build_dir/logs/$target.log" 2>&1
  echo $? >"$build_dir/logs/$target.rc"
}

mkdir -p "$build_dir/logs"
failed=0
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "${QEL_FUZZ_PARALLEL:-3}" ]; do wait -n || true; done
  echo "fuzz: $target for ${seconds}s"
  rm -f "$build_dir/logs/$target.rc"
  (set +e; run_one "$target") &
done
wait

printf '%-16s %8s %12s %s\n' target seconds executions result
for target in "${targets[@]}"; do
  result=ok
  log="$build_dir/logs/$target.log"
  rc="$(cat "$build_dir/logs/$target.rc" 2>/dev/null || echo none)"
  if [ "$rc" != 0 ]; then
    failed=1
    # libFuzzer names the input it saved for a crash, a leak, a time-out or
    # running out of memory; any other ending is the run's own failure.
    if grep -q "Test unit written to" "$log" 2>/dev/null; then
      result="FOUND (see $log)"
    else
      result="did not run to its end, exit $rc (see $log)"
    fi
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  took="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)"
  printf '%-16s %8s %12s %s\n' "$target" "${took:-?}" "${runs:-?}" "$result"
done
exit "$failed"
