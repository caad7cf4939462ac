#!/bin/sh
# Builds the Debian package of the editor into build/default (mv4edit_<version>_<arch>.deb)
# with CPack. dpkg-shlibdeps (dpkg-dev) and file name the package's library
# dependencies; they are installed when missing, as the set-up does.
set -eu
cd "$(dirname "$0")/.."

missing=""
for p in dpkg-dev file; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    echo "Installing missing Debian packages:$missing"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi

cd build/default
cpack -G DEB
ls -1 "$PWD"/mv4edit_*.deb
