#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the client and starts the main job:
# the demo (scripts/demo.sh), the client on a local demo site. With a display
# the client's window opens; without one the demo tour runs on a virtual
# display and leaves its screenshots in build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
exec bash scripts/demo.sh "$@"
