#!/bin/sh
# Installs the editor's Debian package on a fresh Debian 12 (a minimal
# debootstrap in a chroot) and opens the demo save with it, under a virtual
# X server, in the three ways a player does:
#   1. from the command line: mv4edit <save>;
#   2. through its desktop entry (gio launch, as a menu or launcher does);
#   3. as a file manager does: the file's MIME type is found by its name and
#      first bytes, and the type's default program opens it (gio open).
# Each time the editor's window must appear on the save, with no error box.
# Before any display exists, `mv4edit --check` must call the demo save one,
# and the manual page must be installed. Without a save, the open dialog
# must be Qt's Korean one; the package recommends Qt's translations and has
# its copyright and changelog.gz.
# Needs root and a reachable Debian mirror; takes a few minutes.
#   scripts/check-package.sh [root folder, default /tmp/mv4-bookworm-package]
set -eu
root="${1:-/tmp/mv4-bookworm-package}"
top="$(cd "$(dirname "$0")/.." && pwd)"

make -C "$top" build >/dev/null
"$top/scripts/package-debian.sh" >/dev/null
deb="$(ls -1t "$top"/build/default/mv4edit_*.deb | head -n 1)"

command -v debootstrap >/dev/null || apt-get install -y debootstrap
[ -x "$root/bin/bash" ] || debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
cp "$deb" "$root/tmp/mv4edit.deb"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
cleanup() {
    # Whatever the check started inside the chroot ends before it is unmounted.
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill "${p#/proc/}" 2>/dev/null || true
    done
    sleep 1
    umount "$root/proc" "$root/dev"
}
trap cleanup EXIT

chroot "$root" /bin/sh -eu <<'CHECK'
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# The package with what it depends on and recommends, and the tools of the check.
apt-get install -y -qq /tmp/mv4edit.deb xvfb x11-utils libglib2.0-bin >/tmp/install.log
dpkg -s mv4edit | grep -E '^(Package|Version|Status):'

# The command line, before any display exists, and its manual page.
checked=$(mv4edit --check /usr/share/doc/mv4edit/examples/Savedat1.KRV)
echo "$checked"
[ "$checked" = "/usr/share/doc/mv4edit/examples/Savedat1.KRV: 정상" ]
test -s /usr/share/man/man1/mv4edit.1

mkdir -p /tmp/saves
cp /usr/share/doc/mv4edit/examples/Savedat1.KRV /tmp/saves/Savedat1.KRV
cp /usr/share/doc/mv4edit/examples/Savedat1.KRV /tmp/saves/SAVEDAT2.KRV
for f in Savedat1.KRV SAVEDAT2.KRV; do
    type=$(gio info -a standard::content-type "/tmp/saves/$f" | sed -n 's/.*standard::content-type: //p')
    echo "$f: $type"
    [ "$type" = application/x-mv4-save ]
done
app=$(gio mime application/x-mv4-save | head -n 1)
echo "$app"
echo "$app" | grep -q mv4edit.desktop

Xvfb :7 -screen 0 800x600x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=:7
# Waits for the editor's window and fails on an error box or a file dialog.
opened() {
    for _ in $(seq 1 40); do
        windows=$(xwininfo -root -tree)
        if echo "$windows" | grep -q '"오류"\|"정보"'; then
            echo "$1: the editor showed a message" >&2; return 1
        fi
        if echo "$windows" | grep -q '"파도누리4 에디터(V0.2)": ("mv4edit"'; then
            echo "$1: opened"; pkill -x mv4edit || true; sleep 1; return 0
        fi
        sleep 0.25
    done
    echo "$1: no editor window" >&2; return 1
}
mv4edit /usr/share/doc/mv4edit/examples/Savedat1.KRV >/tmp/cmdline.log 2>&1 &
opened "command line"
gio launch /usr/share/applications/mv4edit.desktop /tmp/saves/Savedat1.KRV
opened "desktop entry"
gio open /tmp/saves/SAVEDAT2.KRV
opened "file manager (MIME type)"
# Without a save the editor asks for one: Qt's dialog, in Korean (the
# translations the package recommends), starting in the working folder.
(cd /tmp/saves && exec mv4edit >/tmp/dialog.log 2>&1) &
korean=""
for _ in $(seq 1 40); do
    windows=$(xwininfo -root -tree)
    if echo "$windows" | grep -q '"열기": ("mv4edit"'; then korean=yes; break; fi
    if echo "$windows" | grep -q '"Open": ("mv4edit"'; then break; fi
    sleep 0.25
done
pkill -x mv4edit || true
if [ -z "$korean" ]; then echo "the open dialog is not in Korean" >&2; exit 1; fi
echo "open dialog: 열기, in Korean"
dpkg -s mv4edit | grep '^Recommends:' | grep -q qt6-translations-l10n
test -s /usr/share/doc/mv4edit/copyright
zcat /usr/share/doc/mv4edit/changelog.gz | head -n 1 | grep -q '^mv4edit ('
kill $xvfb
wait $xvfb || true
CHECK
echo "The package installs and opens the demo save."
