#!/bin/sh
# Installs the Debian packages the build and the tests need, and only those
# that are missing. The package index is refreshed only when something is
# actually missing, so a ready machine is never touched.
# `setup-debian.sh fuzz` adds clang and its fuzzer runtime for the fuzz targets;
# `setup-debian.sh display` a virtual X server with a window manager, for the
# tests and pictures of the window on a real display.
set -eu

# qt6-translations-l10n: Qt's own texts (the open dialog, the edits' menus) in Korean.
# adwaita-qt6: a style of another desktop with thicker frames, which the test
# of the fields' texts always tries beside Qt's own.
PACKAGES="cmake ninja-build g++ make qt6-base-dev qt6-translations-l10n fontconfig adwaita-qt6"
case "${1:-}" in
fuzz) PACKAGES="$PACKAGES clang libclang-rt-dev" ;;
# The display tests walk the window under Adwaita light and dark and under
# GTK's platform theme with its dark theme as well as Qt's own style.
display) PACKAGES="$PACKAGES xvfb xauth openbox x11-utils adwaita-qt6 qt6-gtk-platformtheme" ;;
esac

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

# Hangul must not render as boxes: add a Korean font when none covers Korean.
if ! command -v fc-list >/dev/null 2>&1 || [ -z "$(fc-list :lang=ko 2>/dev/null)" ]; then
    if ! dpkg-query -W -f='${Status}' fonts-nanum 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing fonts-nanum"
    fi
fi

if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    echo "Installing missing Debian packages:$missing"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
