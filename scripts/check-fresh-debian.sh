#!/bin/sh
# Runs the README's test command on a fresh Debian 12 (a minimal debootstrap
# in a chroot), to show that the set-up installs everything it needs.
# Needs root and a reachable Debian mirror; takes a few minutes.
#   scripts/check-fresh-debian.sh [root folder, default /tmp/mv4-bookworm] [command, default "make test"]
# (".ci/run" as the command runs all that CI runs, sanitizers and fuzzing included.)
set -eu
root="${1:-/tmp/mv4-bookworm}"
command="${2:-make test}"
top="$(cd "$(dirname "$0")/.." && pwd)"

command -v debootstrap >/dev/null || apt-get install -y debootstrap
[ -x "$root/bin/bash" ] || debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
rm -rf "$root/root/mv4"
git clone -q "$top" "$root/root/mv4"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
trap 'umount "$root/proc" "$root/dev"' EXIT
# A minimal system lacks make itself; everything else is the set-up's job.
chroot "$root" /bin/sh -c 'command -v make >/dev/null || { apt-get update -qq && apt-get install -y -qq make; }'
chroot "$root" /bin/sh -c "cd /root/mv4 && $command"
