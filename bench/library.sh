# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# What the benchmark (run.sh) and its checks (check.sh) share, each once:
# the checks' library, the targets, the fixed environment every measured
# program runs in, the input of one run, the whitespace of the long ones,
# and how instructions and peak memory are read. Sourced after the texts,
# for the answer that every measured run must give.
# shellcheck shell=bash disable=SC2154 # the texts, from the build's texts.sh

source "$(dirname "${BASH_SOURCE[0]}")/../checks/library.sh"
source "$(dirname "${BASH_SOURCE[0]}")/targets.sh"

# glibc's start-up does work for each variable, so every program, and
# runs.c's children, get the same few.
fixed_environment=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8)

# The input of one run, and BYTES of every whitespace kind in turn before
# it; yes ends on SIGPIPE once head has what it needs.
printf '17 5\n' >"$scratch/short"
whitespace() { { yes $' \t\r\v\f' || true; } | head -c "$1"; printf '17 5\n'; }

# PROGRAM must answer INPUT as the program does.
answers() {
    local got expected="$prompt$share_line_17_5"$'\n'"$remainder_line_17_5"
    got=$("${fixed_environment[@]}" "$1" <"$2") || fail "$1 fails on $2"
    [ "$got" = "$expected" ] || fail "$1 answers $2 with: $got"
}
# Instructions of one run of PROGRAM on INPUT, as callgrind counts them,
# which repeat from run to run.
instructions() {
    "${fixed_environment[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        "$1" <"$2" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
# Peak resident memory of PROGRAM on INPUT in KiB, the median of five runs,
# as peak.c reads it at the program's exit: GNU time's figure counts its
# own pages before the exec too, and with Debian 13's C library those alone
# are more than the program's.
peak_kib() {
    [ -x "$scratch/peak" ] || cc -O2 -o "$scratch/peak" "$(dirname "${BASH_SOURCE[0]}")/peak.c" ||
        fail "bench/peak.c does not build"
    for _ in 1 2 3 4 5; do
        "${fixed_environment[@]}" "$scratch/peak" "$1" <"$2" 2>&1 >/dev/null
    done | sort -n | sed -n 3p
}
