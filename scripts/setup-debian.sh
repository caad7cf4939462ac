#!/bin/sh
# Installs the Debian packages the build and the tests need, and only those
# that are missing. The package index is refreshed only when something is
# actually missing, so a ready machine is never touched. When another package
# manager is busy (a fresh desktop installing its updates), it waits for it up
# to five minutes instead of failing on its lock.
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

# A fresh desktop may be installing its own updates when this runs: another
# package manager's lock is waited for, up to LOCK_WAIT seconds, instead of
# failing at once. apt waits for dpkg's locks itself (DPkg::Lock::Timeout,
# which `apt-get install` takes); apt 2.6 does not apply it to the lock of the
# package lists that `apt-get update` takes, so that one is waited for here.
LOCK_WAIT=300

wait_for_lists_lock() {
    command -v lslocks >/dev/null 2>&1 || return 0
    eval "$(apt-config shell LISTS Dir::State::Lists/d)"
    lock="${LISTS:-/var/lib/apt/lists/}lock"
    waited=0
    while [ "$waited" -lt "$LOCK_WAIT" ] && $SUDO lslocks -n -o PATH 2>/dev/null | grep -qx "$lock"; do
        [ "$waited" -eq 0 ] && echo "Waiting for $lock, held by another package manager..."
        sleep 2
        waited=$((waited + 2))
    done
}

if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    echo "Installing missing Debian packages:$missing"
    echo "If another package manager is running, this waits up to $((LOCK_WAIT / 60)) minutes for it to finish."
    wait_for_lists_lock
    $SUDO apt-get -o DPkg::Lock::Timeout=$LOCK_WAIT update
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$LOCK_WAIT install -y --no-install-recommends $missing
fi
