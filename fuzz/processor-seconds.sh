# Sourced by fuzz/run.sh and fuzz/speed.sh. processor_seconds SCRATCH prints
# the processor seconds (user and system) the calling shell's children have
# used so far, from the shell's own `times` (its second line), written to the
# file SCRATCH first. `times` runs in the calling shell, not in a command
# substitution, whose children are none: redirect the output to a file.
processor_seconds() {
    times >"$1"
    awk 'NR == 2 {
        total = 0
        for (i = 1; i <= 2; i++) {
            split($i, part, "m"); sub("s", "", part[2]); total += part[1] * 60 + part[2]
        }
        printf "%.2f", total
    }' "$1"
}
