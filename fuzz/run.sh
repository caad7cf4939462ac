#!/bin/sh
# Fuzzes each target for the given seconds (default: FUZZ_SECONDS, else 60),
# one after another, with one process each. Each target starts from its
# scratch corpus in build/fuzz/corpus/<target>, where the committed seeds of
# fuzz/corpus/<target> are copied first (what earlier runs found stays
# there; the repository is never written). Crash files go to
# build/fuzz/artifacts, the fuzzer's output to build/fuzz/fuzz-<target>.log.
# Fails when a target crashes, hangs or runs out of memory. Prints, for each
# target and for the run, the inputs run, and for each target its inputs per
# second of processor time (user and system), which other work on the machine
# does not lower as it lowers libFuzzer's exec/s.
#
# A target written target=seconds gets that many seconds instead (make
# fuzz-long gives the fast targets most of its hour).
#
#   fuzz/run.sh [seconds] [target[=seconds]...]      (make fuzz FUZZ_SECONDS=60, make fuzz-long)
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
default_seconds=${1:-${FUZZ_SECONDS:-60}}
[ $# -gt 0 ] && shift
targets=${*:-save model merge}
# libFuzzer's memory limit; above half of it libFuzzer purges the allocator
# every second, which slows a long run that has grown (make fuzz-long sets
# 16384 on a machine of 24 GB).
rss_limit=${FUZZ_RSS_LIMIT_MB:-4096}

artifacts="$build/artifacts"
mkdir -p "$artifacts"

# The leaks of the system's own caches that are let pass: those of the
# sanitizer build (tests/lsan.supp) and fontconfig's (fuzz/lsan.supp).
cat "$root/tests/lsan.supp" "$root/fuzz/lsan.supp" >"$build/lsan.supp"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$build/lsan.supp:print_suppressions=0}"
export QT_QPA_PLATFORM=offscreen
# fuzz_save saves on every input, and a save is forced to the disk: its
# files go to memory when the machine has a tmpfs for them. libFuzzer ends
# without the targets' clean-up, so their folders go with this one.
scratch_parent=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch_parent=/dev/shm
fi
TMPDIR=$(mktemp -d "$scratch_parent/mv4fuzz.XXXXXX") || exit 2
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

. "$root/fuzz/processor-seconds.sh"

failed=""
total=0
for entry in $targets; do
    target=${entry%%=*}
    seconds=$default_seconds
    [ "$target" != "$entry" ] && seconds=${entry#*=}
    program="$build/fuzz/fuzz_$target"
    if [ ! -x "$program" ]; then
        echo "$program is missing: run make fuzz-build first" >&2
        exit 2
    fi
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    cp "$root/fuzz/corpus/$target/"* "$corpus/"
    # A save is at least 30742 bytes; room for bytes after its tables.
    # The window fills Qt's caches (fonts, texts) on many inputs, and each
    # time libFuzzer would scan the whole heap for leaks: on the seeds,
    # fuzz_save runs 75 inputs a second without that scan and 28 with it.
    # Its leaks are found by the replays under the sanitizer build (make asan).
    maxlen=4096
    leaks=1
    if [ "$target" = save ]; then
        maxlen=40000
        leaks=0
    fi
    log="$build/fuzz-$target.log"
    echo "fuzz_$target: $seconds s on $corpus (log: $log)"
    processor_seconds "$build/times" >"$build/cpu-before"
    "$program" -max_total_time="$seconds" -max_len="$maxlen" -timeout=30 -rss_limit_mb="$rss_limit" -detect_leaks="$leaks" \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$corpus" >"$log" 2>&1
    status=$?
    processor_seconds "$build/times" >"$build/cpu-after"
    cpu=$(awk -v a="$(cat "$build/cpu-before")" -v b="$(cat "$build/cpu-after")" 'BEGIN { printf "%.2f", b - a }')
    # The last status line of the run, and its totals.
    grep -E '^#[0-9]+' "$log" | tail -n 1
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log"
    units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    units=${units:-0}
    total=$((total + units))
    echo "processor time: $cpu s, $(awk -v n="$units" -v c="$cpu" 'BEGIN { printf "%.1f", (c > 0 ? n / c : 0) }') inputs per processor second"
    echo "corpus: $(ls "$corpus" | wc -l) files"
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$target FAILED (exit $status):" >&2
        grep -E 'ERROR|rule broken|SUMMARY|Test unit written' "$log" >&2
        failed="$failed $target"
    fi
done

echo "total inputs run: $total"

if [ -n "$failed" ]; then
    echo "crashes in:$failed; replay one with build/fuzz/fuzz/fuzz_<target> <crash file>" >&2
    exit 1
fi
