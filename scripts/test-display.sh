#!/usr/bin/env bash
# The window's tests on a real display (tests/display/, label "display"),
# under a virtual X server with a window manager. Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
make build >/dev/null
./scripts/with-display.sh ctest --preset display "$@"
