#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Runs the wasi package step's checks (the page's, the site's and their
# harness's in the three engines, the screen reader's in Chromium and
# Firefox, and the zip's), JOBS at a time (all at once unless told), RUNS
# times in a row (10 unless told), with every core of the machine kept busy
# by a loop of its own, as CI runs them beside other builds; says how many
# runs each check passed, and fails unless every run passed. It builds the
# wasi preset and its zip first; the log of each failed run stays in
# build/wasi:
#
#   bash web/check-under-load.sh [RUNS [JOBS]]
source "$(dirname "$0")/../checks/library.sh"
cd "$(dirname "$0")/.."
runs=${1:-10}
cmake --preset wasi >/dev/null
cmake --build --preset wasi >/dev/null
cpack --preset wasi >/dev/null
listing=$(ctest --preset wasi-package -N)
mapfile -t checks < <(sed -n 's/^ *Test *#[0-9]*: //p' <<<"$listing")
((${#checks[@]} > 0)) || fail "the wasi package step has no checks"
jobs=${2:-${#checks[@]}}

busy=()
at_exit '((${#busy[@]} == 0)) || kill "${busy[@]}" 2>/dev/null || true'
for _ in $(seq "$(nproc)"); do
    sh -c 'while :; do :; done' &
    busy+=("$!")
done

declare -A passed=()
failed=0
for run in $(seq "$runs"); do
    log=build/wasi/under-load-$run.log
    ctest --preset wasi-package -j "$jobs" --output-on-failure >"$log" 2>&1 || true
    for check in "${checks[@]}"; do
        if grep -Eq "Test +#[0-9]+: ${check//./\\.} \.+ +Passed" "$log"; then
            passed[$check]=$((${passed[$check]:-0} + 1))
        else
            failed=1
            echo "run $run: $check failed; see $log"
        fi
    done
    grep -q Failed "$log" || rm "$log"
done
for check in "${checks[@]}"; do
    echo "$check: ${passed[$check]:-0} of $runs runs passed, $jobs at a time, with $(nproc) cores kept busy"
done
((failed == 0)) || fail "a check of the wasi package step failed under load"
