#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Builds the Debian package's build (preset release), the portable build and
# the libc++ build, a C program doing the same dialogue with stdio, and the
# floor: an empty main that includes <iostream>, built as the portable
# program is. It then measures one run of each and prints every figure with
# its ratio to the C program. Instructions are counted by callgrind, so they
# repeat from run to run; peak resident memory comes from bench/peak.c; CPU time
# is user plus system of whole processes, as the median ratio over rounds
# that alternate between each build and the C program, and minor page faults
# are those of the same runs. Every program runs with the same small, fixed
# environment, since glibc's start-up does work for each variable. The
# targets are the portable build's.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/library.sh
need cmake cmake
need ninja ninja-build
need cc gcc
need clang++ clang
need valgrind valgrind

for preset in release portable libcxx; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target gettoni >/dev/null
done
cmake --build --preset portable --target startup_floor >/dev/null
# The texts the suite expects, for the answer every run must give.
cmake --build --preset release --target texts_sh_and_json >/dev/null
source build/release/tests/texts.sh

cc -O2 -o "$scratch/baseline" bench/baseline.c
cc -O2 -o "$scratch/runs" bench/runs.c

names=(baseline release portable floor libcxx)
declare -A program=([baseline]="$scratch/baseline" [release]=build/release/gettoni
    [portable]=build/portable/gettoni [floor]=build/portable/bench/startup_floor
    [libcxx]=build/libcxx/gettoni)

# Inputs: the two numbers alone (the library's); after N MiB of every
# whitespace kind in turn; and as one number written with N MiB of leading
# zeros, then the other.
for mebibytes in 1 10 50 100; do
    whitespace $((mebibytes << 20)) >"$scratch/ws$mebibytes"
done
for mebibytes in 1 16 64; do
    { head -c $((mebibytes << 20)) /dev/zero | tr '\0' 0; printf '17 5\n'; } >"$scratch/zeros$mebibytes"
done

# The floor answers nothing, and is not asked to.
check_answer() {
    [ "$1" = "${program[floor]}" ] || answers "$1" "$2"
}

divide() { awk -v a="$1" -v b="$2" -v digits="${3:-2}" 'BEGIN { printf "%.*f", digits, a / b }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

measured() {
    check_answer "$2" "$3"
    "$1" "$2" "$3"
}

# CPU time of `runs` whole processes fed '17 5', in microseconds, and the
# minor page faults of each, on average.
runs=300
rounds=11
cpu_us() { "${fixed_environment[@]}" "$scratch/runs" "$runs" "$scratch/short" "$1" | cut -d' ' -f1; }
faults() { "${fixed_environment[@]}" "$scratch/runs" "$runs" "$scratch/short" "$1" | cut -d' ' -f2; }

declare -A figure
whitespace_bytes=$((10 * 1048576))
for name in "${names[@]}"; do
    bin=${program[$name]}
    figure[$name,instructions]=$(measured instructions "$bin" "$scratch/short")
    figure[$name,short]=$(measured peak_kib "$bin" "$scratch/short")
    figure[$name,faults]=$(faults "$bin")
    # What the floor would do with input is not a figure of its own.
    if [ "$name" = floor ]; then
        continue
    fi
    long=$(measured instructions "$bin" "$scratch/ws10")
    figure[$name,per_byte]=$(divide $((long - figure[$name,instructions])) $whitespace_bytes 1)
    for mebibytes in 1 10 50 100; do
        figure[$name,ws$mebibytes]=$(measured peak_kib "$bin" "$scratch/ws$mebibytes")
    done
    for mebibytes in 1 16 64; do
        figure[$name,zeros$mebibytes]=$(measured peak_kib "$bin" "$scratch/zeros$mebibytes")
    done
done

# Each round measures every build right after the C program, and the order
# within the pair swaps from round to round, so that a slow moment of the
# machine weighs on both sides of a ratio.
for name in "${names[@]:1}"; do
    check_answer "${program[$name]}" "$scratch/short"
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
    done | median >"$scratch/ratio"
    figure[$name,cpu]=$(cat "$scratch/ratio")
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
