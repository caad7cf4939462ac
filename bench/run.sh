#!/bin/sh
# Builds the benchmarks and runs them: start-up of the editor on the demo
# save beside two floors of the toolkit, one label and the window's own texts
# in plain labels (interleaved rounds of hyperfine, medians over all rounds,
# peak resident memory of each), then every page operation beside its floor;
# both also in instructions counted by callgrind, which a busy machine does
# not disturb; then the command line's list of changes on pairs of saves from
# 30 KB to 16 MiB, with its time and peak memory; then how the cost of the
# jobs whose size the player decides grows with it (bench/scaling).
# Installs the Debian packages it needs when they are missing.
#
#   bench/run.sh [build-dir]   (default build/bench; ROUNDS=10 RUNS=5
#                                 OP_ROUNDS=3 ITERATIONS=20 CHANGES_RUNS=3
#                                 SCALING_RUNS=3 JOBS=2)
set -eu

cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
ROUNDS=${ROUNDS:-10}
RUNS=${RUNS:-5}
ITERATIONS=${ITERATIONS:-20}
OP_ROUNDS=${OP_ROUNDS:-3}
SAVE=examples/Savedat1.KRV

./scripts/setup-debian.sh
missing=""
for p in hyperfine time valgrind; do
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

# The optimised build with debug information, as the default preset builds.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV4_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" --parallel "${JOBS:-2}" --target startup startup_floor startup_texts operations changes scaling

export QT_QPA_PLATFORM=offscreen
STARTUP="$BUILD/bench/startup $SAVE"
FLOOR="$BUILD/bench/startup_floor"
TEXTS="$BUILD/bench/startup_texts"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

echo
echo "== Start-up: $ROUNDS rounds of $RUNS runs each, the three programs in turn =="
round=1
while [ "$round" -le "$ROUNDS" ]; do
    # Each round starts with another of the three, so none always goes first.
    case $((round % 3)) in
        1) first=$STARTUP; second=$FLOOR; third=$TEXTS ;;
        2) first=$FLOOR; second=$TEXTS; third=$STARTUP ;;
        *) first=$TEXTS; second=$STARTUP; third=$FLOOR ;;
    esac
    hyperfine -N --style none --warmup 1 --runs "$RUNS" --export-json "$TMP/round$round.json" \
        "$first" "$second" "$third" >/dev/null 2>"$TMP/hyperfine.log" || { cat "$TMP/hyperfine.log"; exit 1; }
    round=$((round + 1))
done

# The times of every run of a command, from all rounds, one a line.
times_of() {
    for f in "$TMP"/round*.json; do
        awk -v want="$1" '
            /"command":/ { cmd = $0; sub(/^[^:]*: *"/, "", cmd); sub(/",? *$/, "", cmd) }
            /"times":/ { inside = (cmd == want); next }
            inside && /\]/ { inside = 0 }
            inside { gsub(/[ ,]/, ""); if ($0 != "") print }
        ' "$f"
    done
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

startup_median=$(times_of "$STARTUP" | median)
floor_median=$(times_of "$FLOOR" | median)
texts_median=$(times_of "$TEXTS" | median)

# Peak resident memory: the median of five runs of each.
peak_rss() {
    i=0
    while [ $i -lt 5 ]; do
        /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
        i=$((i + 1))
    done | median
}
# shellcheck disable=SC2086
startup_rss=$(peak_rss $STARTUP)
floor_rss=$(peak_rss $FLOOR)
texts_rss=$(peak_rss $TEXTS)

# The same three under callgrind: instructions, whatever the machine's load.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$TMP/start.callgrind" "$@" 2>&1 >/dev/null |
        awk '/Collected :/ { print $NF }'
}
# shellcheck disable=SC2086
startup_ir=$(instructions $STARTUP)
floor_ir=$(instructions $FLOOR)
texts_ir=$(instructions $TEXTS)

awk -v s="$startup_median" -v f="$floor_median" -v t="$texts_median" \
    -v sr="$startup_rss" -v fr="$floor_rss" -v tr="$texts_rss" \
    -v si="$startup_ir" -v fi="$floor_ir" -v ti="$texts_ir" -v n="$((ROUNDS * RUNS))" 'BEGIN {
    printf "%-30s %12s %16s %16s\n", "", "median (ms)", "instructions (M)", "peak RSS (MiB)"
    printf "%-30s %12.1f %16.1f %16.1f\n", "startup", s * 1000, si / 1e6, sr / 1024
    printf "%-30s %12.1f %16.1f %16.1f\n", "startup_floor (one label)", f * 1000, fi / 1e6, fr / 1024
    printf "%-30s %12.1f %16.1f %16.1f\n", "startup_texts (same texts)", t * 1000, ti / 1e6, tr / 1024
    printf "%-30s %12.3f %16.2f %+16.1f\n", "startup / one-label floor", s / f, si / fi, (sr - fr) / 1024
    printf "%-30s %12.3f %16.2f %+16.1f\n", "startup / same-texts floor", s / t, si / ti, (sr - tr) / 1024
    printf "(medians of %d runs each; memory as the difference in MiB)\n", n
}'
echo
echo "== Operations: each beside its floor (QtTest; $OP_ROUNDS rounds of the median of 5, the least of the rounds) =="
# Another program's work on the machine only ever adds time: the least time
# a round measured is the nearest to the operation's own.
round=1
while [ "$round" -le "$OP_ROUNDS" ]; do
    "$BUILD/bench/operations" -median 5 2>/dev/null | sed -n '/^operation/,$p' | tail -n +2
    round=$((round + 1))
done | awk '{
        if (!($1 in t) || $2 < t[$1]) t[$1] = $2
        if (!($1 in f) || $3 < f[$1]) f[$1] = $3
    }
    END {
        printf "%-16s %14s %14s %8s\n", "operation", "ms", "floor ms", "ratio"
        fflush()
        for (k in t) printf "%-16s %14.4f %14.4f %8.2f\n", k, t[k], f[k], t[k] / f[k] | "sort"
        close("sort")
    }'

# Instructions do not depend on what else the machine is doing: the same
# benchmarks under callgrind, each function's count beside its floor's.
echo
echo "== Operations in instructions (callgrind, $ITERATIONS iterations each) =="
valgrind --tool=callgrind --callgrind-out-file="$TMP/operations.callgrind" \
    "$BUILD/bench/operations" -iterations "$ITERATIONS" >/dev/null 2>&1
printf "%-16s %14s %14s %8s\n" operation instructions floor ratio
callgrind_annotate --inclusive=yes --threshold=100 "$TMP/operations.callgrind" 2>/dev/null |
    sed -nE 's/^ *([0-9,]+) .*TOperations::([A-Za-z]+(_floor)?)\(\).*\[.*/\2 \1/p' | tr -d , |
    awk '{ n[$1] = $2 }
         END {
             for (k in n)
                 if (k !~ /_floor$/ && (k "_floor") in n)
                     printf "%-16s %14d %14d %8.2f\n", k, n[k], n[k "_floor"], n[k] / n[k "_floor"]
         }' | sort

echo
echo "== mv4edit --changes on pairs of saves, a line for every two bytes (the least time of ${CHANGES_RUNS:-3} runs) =="
"$BUILD/bench/changes" --runs "${CHANGES_RUNS:-3}" | tail -n +2 | tee "$TMP/changes.txt"
# The wall time per MiB at the largest size over that at the smallest, and
# what each MiB more costs; the size's name is two words.
awk 'NR > 1 && NF >= 7 {
        mib = $(NF - 4) / 1048576; wall = $(NF - 3)
        if (!seen++) { small = mib; smallWall = wall }
        large = mib; largeWall = wall
    }
    END {
        if (seen > 1)
            printf "growth, largest size / smallest: %.2f per MiB (at most linear: %s); %.4f s a MiB more\n",
                (largeWall / large) / (smallWall / small), (largeWall / large) / (smallWall / small) <= 1.1 ? "yes" : "no",
                (largeWall - smallWall) / (large - small)
    }' "$TMP/changes.txt"

echo
echo "== How cost grows with work: the least time of ${SCALING_RUNS:-3} runs or more at each size =="
"$BUILD/bench/scaling" --runs "${SCALING_RUNS:-3}"
