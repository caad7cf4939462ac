#!/bin/sh
# Installs the Debian packages the build and the tests need, and only those
# that are missing. The package index is refreshed only when something is
# actually missing, so a ready machine is never touched.
# `setup-debian.sh fuzz` adds clang and its fuzzer runtime for the fuzz targets.
set -eu

PACKAGES="cmake ninja-build g++ make qt6-base-dev fontconfig"
if [ "${1:-}" = "fuzz" ]; then
    PACKAGES="$PACKAGES clang libclang-rt-dev"
fi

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
