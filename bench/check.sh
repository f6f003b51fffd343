#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The benchmark's figures that repeat from run to run, as checks of the
# portable program against the bounds in bench/targets.sh:
# instructions counted by callgrind, and peak resident memory, which does
# not grow with the input. Times stay in the benchmark.
#
#   bench/check.sh instructions|whitespace|memory PROGRAM TEXTS_SH
source "$(dirname "$0")/../checks/library.sh"
source "$(dirname "$0")/targets.sh"
check=$1 program=$2
# shellcheck source=/dev/null
source "$3"
expected="$prompt$share_line_17_5"$'\n'"$remainder_line_17_5"
fixed_environment=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8)

# Each input ends with the numbers; the answer must be the right one.
answers() {
    local got
    got=$("${fixed_environment[@]}" "$program" <"$1") || fail "$program fails on $1"
    [ "$got" = "$expected" ] || fail "$program answers $1 with: $got"
}
instructions() {
    answers "$1"
    "${fixed_environment[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        "$program" <"$1" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
# The median of three runs: the peak varies from run to run.
peak_kib() {
    answers "$1"
    for _ in 1 2 3; do
        "${fixed_environment[@]}" /usr/bin/time -f %M "$program" <"$1" 2>&1 >/dev/null
    done | sort -n | sed -n 2p
}
at_most() {
    echo "$1: $2 (at most $3)"
    awk -v v="$2" -v bound="$3" 'BEGIN { exit !(v <= bound) }' || fail "$1 is over $3"
}
printf '17 5\n' >"$scratch/short"
# yes ends on SIGPIPE once head has what it needs.
whitespace() { { yes $' \t\r\v\f' || true; } | head -c "$1"; printf '17 5\n'; }

case $check in
instructions)
    need valgrind valgrind
    at_most "instructions, one run on '17 5'" "$(instructions "$scratch/short")" "$instructions_bound"
    ;;
whitespace)
    need valgrind valgrind
    bytes=$((10 << 20))
    whitespace $bytes >"$scratch/long"
    short=$(instructions "$scratch/short")
    long=$(instructions "$scratch/long")
    at_most "instructions per byte of whitespace" \
        "$(awk -v a="$long" -v b="$short" -v n=$bytes 'BEGIN { printf "%.2f", (a - b) / n }')" "$per_byte_bound"
    ;;
memory)
    need /usr/bin/time time
    whitespace $((100 << 20)) >"$scratch/long"
    at_most "peak RSS (KiB), 100 MiB of whitespace" "$(peak_kib "$scratch/long")" "$peak_kib_bound"
    { head -c $((64 << 20)) /dev/zero | tr '\0' 0; printf '17 5\n'; } >"$scratch/long"
    at_most "peak RSS (KiB), 64 MiB of leading zeros" "$(peak_kib "$scratch/long")" "$peak_kib_bound"
    ;;
*)
    fail "no check named $check"
    ;;
esac
