#!/usr/bin/env bash
# Measures what one run of the release build costs and prints a table:
# instructions for a short run and per byte of leading whitespace (counted by
# callgrind, so the figures repeat from run to run), and peak resident memory
# for growing inputs (GNU time). Needs valgrind and /usr/bin/time.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
program=build/release/gettoni

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A mebibyte of every whitespace kind in turn, then inputs of N of them
# followed by the two numbers.
printf ' \t\n\r\v\f' >"$work/pattern"
while [ "$(stat -c %s "$work/pattern")" -lt 1048576 ]; do
    cat "$work/pattern" "$work/pattern" >"$work/double"
    mv "$work/double" "$work/pattern"
done
head -c 1048576 "$work/pattern" >"$work/mebibyte"
printf '17 5' >"$work/short"
for mebibytes in 1 10 50 100; do
    for ((i = 0; i < mebibytes; i++)); do cat "$work/mebibyte"; done >"$work/ws$mebibytes"
    printf '17 5\n' >>"$work/ws$mebibytes"
done

expected=$'Numero di gettoni e di ragazzi: Ad ogni ragazzo spettano 3 gettoni \ne ne avanzano 2'
check_answer() {
    local got
    got=$("$program" <"$1")
    if [ "$got" != "$expected" ]; then
        echo "wrong answer for $1: $got" >&2
        exit 1
    fi
}

instructions() {
    check_answer "$1"
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" <"$1" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

peak_kib() {
    check_answer "$1"
    /usr/bin/time -f %M "$program" <"$1" 2>&1 >/dev/null
}

verdict() { if [ "$1" -le "$2" ]; then echo ok; else echo OVER; fi; }

short=$(instructions "$work/short")
long=$(instructions "$work/ws10")
whitespace_bytes=$((10 * 1048576))
# Tenths of an instruction, to print one decimal without floating point.
per_byte_tenths=$(((long - short) * 10 / whitespace_bytes))

printf '%-44s %14s %14s %s\n' measure measured target ""
printf '%-44s %14s %14s %s\n' "instructions, one run on '17 5'" "$short" 300000 \
    "$(verdict "$short" 300000)"
printf '%-44s %14s %14s %s\n' "instructions per byte of whitespace (10 MiB)" \
    "$((per_byte_tenths / 10)).$((per_byte_tenths % 10))" 15 "$(verdict "$per_byte_tenths" 150)"
for mebibytes in 1 10 50 100; do
    kib=$(peak_kib "$work/ws$mebibytes")
    printf '%-44s %14s %14s %s\n' "peak resident memory, $mebibytes MiB input (KiB)" "$kib" 3072 \
        "$(verdict "$kib" 3072)"
done
