#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Builds the Debian package's build (preset release), the portable build and
# the libc++ build, a C program doing the same dialogue with stdio, and the
# floor: an empty main that includes <iostream>, built as the portable
# program is. It then measures one run of each and prints every figure with
# its ratio to the C program. Instructions are counted by callgrind, so they
# repeat from run to run; peak resident memory comes from GNU time; CPU time
# is user plus system of whole processes, as the median ratio over rounds
# that alternate between each build and the C program, and minor page faults
# are those of the same runs. Every program runs with the same small, fixed
# environment, since glibc's start-up does work for each variable. The
# targets are the portable build's.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/targets.sh

need() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "bench/run.sh: $1 is missing; install the Debian package $2" >&2
        exit 1
    fi
}
need cmake cmake
need ninja ninja-build
need cc gcc
need clang++ clang
need valgrind valgrind
need /usr/bin/time time

for preset in release portable libcxx; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target gettoni >/dev/null
done
cmake --build --preset portable --target startup_floor >/dev/null
# The texts the suite expects, for the answer every run must give.
cmake --build --preset release --target texts_sh >/dev/null
source build/release/tests/texts.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/baseline" bench/baseline.c
cc -O2 -o "$work/runs" bench/runs.c

names=(baseline release portable floor libcxx)
declare -A program=([baseline]="$work/baseline" [release]=build/release/gettoni
    [portable]=build/portable/gettoni [floor]=build/portable/bench/startup_floor
    [libcxx]=build/libcxx/gettoni)
fixed_environment=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8)

# Inputs: the two numbers alone; after N MiB of every whitespace kind in turn;
# and as one number written with N MiB of leading zeros, then the other.
printf '17 5' >"$work/short"
printf ' \t\n\r\v\f' >"$work/pattern"
while [ "$(stat -c %s "$work/pattern")" -lt 1048576 ]; do
    cat "$work/pattern" "$work/pattern" >"$work/double"
    mv "$work/double" "$work/pattern"
done
head -c 1048576 "$work/pattern" >"$work/whitespace"
head -c 1048576 /dev/zero | tr '\0' 0 >"$work/zeros"
repeat() { for ((i = 0; i < $1; i++)); do cat "$2"; done; }
for mebibytes in 1 10 50 100; do
    { repeat "$mebibytes" "$work/whitespace"; printf '17 5\n'; } >"$work/ws$mebibytes"
done
for mebibytes in 1 16 64; do
    { repeat "$mebibytes" "$work/zeros"; printf '17 5\n'; } >"$work/zeros$mebibytes"
done

expected="$prompt$share_line_17_5"$'\n'"$remainder_line_17_5"
# The floor answers nothing, and is not asked to.
check_answer() {
    [ "$1" != "${program[floor]}" ] || return 0
    local got
    got=$("${fixed_environment[@]}" "$1" <"$2")
    if [ "$got" != "$expected" ]; then
        echo "bench/run.sh: wrong answer from $1 for $2: $got" >&2
        exit 1
    fi
}

divide() { awk -v a="$1" -v b="$2" -v digits="${3:-2}" 'BEGIN { printf "%.*f", digits, a / b }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

instructions() {
    check_answer "$1" "$2"
    "${fixed_environment[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" \
        <"$2" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# The peak of the same program on the same input varies from run to run by
# up to about 100 KiB, so this is the median of five runs.
peak_kib() {
    check_answer "$1" "$2"
    for ((i = 0; i < 5; i++)); do
        "${fixed_environment[@]}" /usr/bin/time -f %M "$1" <"$2" 2>&1 >/dev/null
    done | median
}

# CPU time of `runs` whole processes fed '17 5', in microseconds, and the
# minor page faults of each, on average.
runs=300
rounds=11
cpu_us() { "$work/runs" "$runs" "$work/short" "$1" | cut -d' ' -f1; }
faults() { "$work/runs" "$runs" "$work/short" "$1" | cut -d' ' -f2; }

declare -A figure
whitespace_bytes=$((10 * 1048576))
for name in "${names[@]}"; do
    bin=${program[$name]}
    figure[$name,instructions]=$(instructions "$bin" "$work/short")
    figure[$name,short]=$(peak_kib "$bin" "$work/short")
    figure[$name,faults]=$(faults "$bin")
    # What the floor would do with input is not a figure of its own.
    if [ "$name" = floor ]; then
        continue
    fi
    long=$(instructions "$bin" "$work/ws10")
    figure[$name,per_byte]=$(divide $((long - figure[$name,instructions])) $whitespace_bytes 1)
    for mebibytes in 1 10 50 100; do
        figure[$name,ws$mebibytes]=$(peak_kib "$bin" "$work/ws$mebibytes")
    done
    for mebibytes in 1 16 64; do
        figure[$name,zeros$mebibytes]=$(peak_kib "$bin" "$work/zeros$mebibytes")
    done
done

# Each round measures every build right after the C program, and the order
# within the pair swaps from round to round, so that a slow moment of the
# machine weighs on both sides of a ratio.
for name in "${names[@]:1}"; do
    check_answer "${program[$name]}" "$work/short"
    for ((round = 0; round < rounds; round++)); do
        if ((round % 2)); then
            build=$(cpu_us "${program[$name]}")
            base=$(cpu_us "${program[baseline]}")
        else
            base=$(cpu_us "${program[baseline]}")
            build=$(cpu_us "${program[$name]}")
        fi
        divide "$build" "$base" 3
        echo
    done | median >"$work/ratio"
    figure[$name,cpu]=$(cat "$work/ratio")
done
figure[baseline,cpu]=1
base_cpu=$(cpu_us "${program[baseline]}")
figure[baseline,cpu_us]=$(divide "$base_cpu" $runs 0)

# One row: the measure, each build's figure with its ratio to the C program,
# and the portable build's target with its verdict.
row() {
    local label=$1 key=$2 target=$3 cells=() verdict=""
    for name in "${names[@]}"; do
        local value=${figure[$name,$key]:--}
        if [ "$name" = baseline ] || [ "$key" = cpu ] || [ "$value" = - ]; then
            cells+=("$value")
        else
            cells+=("$value ($(divide "$value" "${figure[baseline,$key]}")x)")
        fi
    done
    if [ -n "$target" ]; then
        verdict=$(awk -v v="${figure[portable,$key]}" -v t="$target" \
            'BEGIN { print (v <= t ? "ok" : "OVER") }')
    fi
    printf '%-40s %10s %18s %16s %16s %18s %7s %s\n' "$label" "${cells[@]}" "$target" "$verdict"
}

printf '%-40s %10s %18s %16s %16s %18s %7s\n' measure "C baseline" "release (.deb)" portable \
    "floor" libcxx target
row "instructions, one run on '17 5'" instructions "$instructions_target"
row "instructions per byte of whitespace" per_byte "$per_byte_target"
row "peak RSS (KiB), one run on '17 5'" short "$peak_kib_target"
for mebibytes in 1 10 50 100; do
    row "peak RSS (KiB), $mebibytes MiB of whitespace" ws$mebibytes "$peak_kib_target"
done
for mebibytes in 1 16 64; do
    row "peak RSS (KiB), $mebibytes MiB of leading zeros" zeros$mebibytes ""
done
row "CPU time per run, ratio to C (median)" cpu "$cpu_ratio_target"
row "minor page faults per run" faults ""

# The portable build's memory must not grow with the input.
portable_peaks=$(for mebibytes in 1 10 50 100; do echo "${figure[portable,ws$mebibytes]}"; done | sort -n)
lowest=$(head -1 <<<"$portable_peaks")
highest=$(tail -1 <<<"$portable_peaks")
flat=$([ $((highest - lowest)) -le "$flat_within_kib" ] && echo ok || echo OVER)
echo
echo "portable peak RSS from 1 to 100 MiB of whitespace: $lowest to $highest KiB (flat within $flat_within_kib KiB: $flat)"
echo "the C baseline takes ${figure[baseline,cpu_us]} us of CPU per run; $rounds rounds of $runs runs"
