#!/usr/bin/env bash
# Takes a screenshot of the editor on the demo save under a virtual X server.
#   scripts/screenshot.sh [out.png] [save]
# Needs xvfb, x11-apps (xwd) and imagemagick (convert); installs them when
# missing. Builds first with `make build`.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-screenshot.png}
save=${2:-examples/Savedat1.KRV}

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xwd >/dev/null || missing+=(x11-apps)
[ -x /usr/bin/convert ] || missing+=(imagemagick)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi
mkdir -p "$(dirname "$out")"
make build >/dev/null

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x600x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $editor $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display ./build/default/mv4edit "$save" >/dev/null 2>&1 &
editor=$!
sleep 3
# Without a window manager there is no frame: the shot is the client area,
# which the program places at 191,106.
DISPLAY=$display xwd -root -silent | /usr/bin/convert xwd:- -crop 503x473+191+106 +repage "$out"
echo "$out"
