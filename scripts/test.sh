#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs the tests.
#   scripts/test.sh                     plain build in build/
#   QEL_SANITIZE=asan scripts/test.sh   (or tsan) sanitizer build in build-asan/
# Optional narrowing, as CI's ThreadSanitizer run uses it:
#   QEL_TARGETS="a b"   build only these targets (and what they need)
#   QEL_TEST_LABEL=x    run only the tests labelled x
#   QEL_GUI_TESTS=OFF   leave out the tests that open windows
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

sanitize="${QEL_SANITIZE:-}"
build_dir="${BUILD_DIR:-build${sanitize:+-$sanitize}}"
jobs="$(nproc)"

targets=()
for t in ${QEL_TARGETS:-}; do targets+=(--target "$t"); done
labels=()
[ -z "${QEL_TEST_LABEL:-}" ] || labels=(-L "$QEL_TEST_LABEL")

# Compiles through ccache when it is there: a build of the same sources in
# another checkout (CI's fresh clone after a developer's build) reuses their
# objects. Paths under the checkout are hashed relative to it, so the folder's
# name does not matter; the tests' precompiled header is cached too (ccache
# takes a compile that uses one only with that sloppiness).
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=pch_defines,time_macros
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
fi

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_SANITIZE="$sanitize" -DQEL_GUI_TESTS="${QEL_GUI_TESTS:-ON}" "${launcher[@]}"
cmake --build "$build_dir" -j "$jobs" "${targets[@]}"
echo "== $build_dir built after $SECONDS s"
cd "$build_dir"
# Twice as many tests as cores: most of a test's time is spent waiting (for
# the local site, a page, a window), not computing.
ctest --output-on-failure --no-tests=error -j "$((jobs * 2))" "${labels[@]}"
