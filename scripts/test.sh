#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs the tests.
#   scripts/test.sh                 plain build in build/
#   QEL_SANITIZE=asan scripts/test.sh   (or tsan) sanitizer build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

sanitize="${QEL_SANITIZE:-}"
build_dir="${BUILD_DIR:-build${sanitize:+-$sanitize}}"
jobs="$(nproc)"

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_SANITIZE="$sanitize"
cmake --build "$build_dir" -j "$jobs"
cd "$build_dir"
ctest --output-on-failure --no-tests=error -j "$jobs"
