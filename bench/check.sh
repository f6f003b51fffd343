#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The benchmark's figures that repeat from run to run, as checks of the
# portable program against the targets in bench/targets.sh:
# instructions counted by callgrind, and peak resident memory, which does
# not grow with the input. Times stay in the benchmark.
#
#   bench/check.sh instructions|whitespace|memory PROGRAM TEXTS_SH
check=$1 program=$2
# shellcheck source=/dev/null
source "$3"
source "$(dirname "$0")/library.sh"

# Each input ends with the numbers; the answer must be the right one.
measured() {
    answers "$program" "$2"
    "$1" "$program" "$2"
}
at_most() {
    echo "$1: $2 (at most $3)"
    awk -v v="$2" -v bound="$3" 'BEGIN { exit !(v <= bound) }' || fail "$1 is over $3"
}

case $check in
instructions)
    need valgrind valgrind
    at_most "instructions, one run on '17 5'" "$(measured instructions "$scratch/short")" "$instructions_target"
    ;;
whitespace)
    need valgrind valgrind
    bytes=$((10 << 20))
    whitespace $bytes >"$scratch/long"
    short=$(measured instructions "$scratch/short")
    long=$(measured instructions "$scratch/long")
    at_most "instructions per byte of whitespace" \
        "$(awk -v a="$long" -v b="$short" -v n=$bytes 'BEGIN { printf "%.2f", (a - b) / n }')" "$per_byte_bound"
    ;;
memory)
    need cc gcc
    whitespace $((100 << 20)) >"$scratch/long"
    at_most "peak RSS (KiB), 100 MiB of whitespace" "$(measured peak_kib "$scratch/long")" "$peak_kib_target"
    { head -c $((64 << 20)) /dev/zero | tr '\0' 0; printf '17 5\n'; } >"$scratch/long"
    at_most "peak RSS (KiB), 64 MiB of leading zeros" "$(measured peak_kib "$scratch/long")" "$peak_kib_target"
    ;;
*)
    fail "no check named $check"
    ;;
esac
