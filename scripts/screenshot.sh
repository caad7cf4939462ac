#!/usr/bin/env bash
# Pictures of the editor on the demo save under a virtual X server with a
# window manager: the five pages and the close question with its details
# (docs/screenshots/), and the first page again as docs/screenshot.png; then
# the five pages under Adwaita and Adwaita-Dark (adwaita-*.png, adwaita-dark-*.png).
#   scripts/screenshot.sh [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
make build >/dev/null
./scripts/with-display.sh ./build/default/tests/take_screenshots "$out"
cp "$out/1-persons.png" docs/screenshot.png
for style in Adwaita Adwaita-Dark; do
    ./scripts/with-display.sh ./build/default/tests/take_style_screenshots -style "$style" "$out" \
        "$(echo "$style" | tr '[:upper:]' '[:lower:]')"
done
