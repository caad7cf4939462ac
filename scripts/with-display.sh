#!/usr/bin/env bash
# Runs a command on a virtual X server (Xvfb) with a window manager
# (openbox), as a player's desktop would show the window: frames, focus
# handed over on activation, the platform's own style and fonts.
#   scripts/with-display.sh command [args...]
# Installs what is missing (scripts/setup-debian.sh display).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-debian.sh display >/dev/null

# A display number nobody uses.
number=60
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
done
display=":$number"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb "$@"
