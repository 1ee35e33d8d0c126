#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and starts the main job in
# the foreground. The client program does not exist yet, so the main job is the
# binding-check service on 127.0.0.1:25800 (Ctrl-C or SIGTERM stops it).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
exec build/service/checksvc --service
