#!/bin/sh
# What one fuzz_save input costs in the fuzz build, without libFuzzer's
# mutations: the inputs of a folder (default: the committed seeds) are run
# once, and five times, in one process each; the difference is what four
# rounds cost once the first inputs have paid for what a process pays once
# (Qt's fallback faces for each new script of the odd texts). Measured twice:
# with each input's whole work, and with the load into the window alone
# (FUZZ_SAVE_LOAD_ONLY), the ceiling of the target's rate. Processor time
# (user and system), which other work on the machine lowers far less than
# wall time.
#
#   fuzz/speed.sh [folder]      (make fuzz-build first)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
program="$root/build/fuzz/fuzz/fuzz_save"
folder=${1:-$root/fuzz/corpus/save}
if [ ! -x "$program" ]; then
    echo "$program is missing: run make fuzz-build first" >&2
    exit 2
fi
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
scratch_parent=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch_parent=/dev/shm
fi
TMPDIR=$(mktemp -d "$scratch_parent/mv4speed.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

inputs=$(find "$folder" -maxdepth 1 -type f | sort)
count=$(echo "$inputs" | wc -l)

. "$root/fuzz/processor-seconds.sh"

# Processor seconds of one run of the program over the given files.
seconds() {
    processor_seconds "$TMPDIR/times" >"$TMPDIR/before"
    "$program" -detect_leaks=0 "$@" >/dev/null 2>&1 || { echo "fuzz_save failed on $folder" >&2; exit 1; }
    processor_seconds "$TMPDIR/times" >"$TMPDIR/after"
    awk -v a="$(cat "$TMPDIR/before")" -v b="$(cat "$TMPDIR/after")" 'BEGIN { printf "%.2f", b - a }'
}

echo "$count inputs of $folder"
for mode in whole load; do
    if [ "$mode" = load ]; then
        export FUZZ_SAVE_LOAD_ONLY=1
        label="the load alone"
    else
        unset FUZZ_SAVE_LOAD_ONLY || true
        label="each input's whole work"
    fi
    # shellcheck disable=SC2086
    once=$(seconds $inputs)
    # shellcheck disable=SC2086
    fivefold=$(seconds $inputs $inputs $inputs $inputs $inputs)
    awk -v label="$label" -v a="$once" -v b="$fivefold" -v n="$count" 'BEGIN {
        each = (b - a) / (4 * n)
        printf "%s: %.1f ms an input, %.0f inputs per processor second (once %.2f s, five times %.2f s)\n",
               label, each * 1000, (each > 0 ? 1 / each : 0), a, b
    }'
done
