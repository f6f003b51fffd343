#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Builds the page (preset wasi) and measures its start-up and weight in
# Chromium, at two speeds, and in Firefox and WebKit, against a blank page,
# from a file and served as a site, as page.mjs says, keeping the frames of
# the first paint in build/wasi/bench; its answer on a slow network in
# Chromium, as slow-network.mjs says; then its answer to a paste of many
# lines in Chromium, Firefox and WebKit, as paste.mjs says, against the
# native program (preset release) reading the same bytes:
#
#   bench/page.sh [LOADS]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/targets.sh
cmake --preset wasi >/dev/null
cmake --build --preset wasi >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target gettoni >/dev/null
modules=$PWD/build/wasi/web/node_modules page=$PWD/build/wasi/gettoni.html
texts=$PWD/build/wasi/suite/tests/texts.json
# WebKit's MiniBrowser needs a display.
frames=$PWD/build/wasi/bench
mkdir -p "$frames"
xvfb-run -a node bench/page.mjs "$modules" "$page" "$PWD/build/wasi/sito" "$texts" "${1:-25}" "$page_time_ratio_target" \
    "$page_raw_bytes_target" "$page_gzipped_bytes_target" "$frames"
node bench/slow-network.mjs "$modules" "$page" "$texts" "${1:-25}"

line_counts=(100000 500000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for engine in $(node web/engines.mjs list); do
    bench=(node bench/paste.mjs "$engine" "$modules" "$page" "$texts" \
        "$paste_answer_ms_target" "$paste_longest_task_ms_target" "${line_counts[@]}")
    node web/engines.mjs can "$engine" headless || bench=(xvfb-run -a "${bench[@]}")
    "${bench[@]}"
done
# The native program's elapsed time on the same bytes, as the shell's
# `time` reads it, the median of 5 runs.
for count in "${line_counts[@]}"; do
    { head -c "$count" /dev/zero | tr '\0' '\n'; printf '17 5\n'; } >"$work/paste"
    for _ in 1 2 3 4 5; do
        { TIMEFORMAT=%3R; time build/release/gettoni <"$work/paste" >/dev/null; } 2>&1
    done | sort -n | sed -n 3p | awk -v count="$count" '{ printf "native, %d lines then 17 5: answered in %.1f ms, median of 5\n", count, $1 * 1000 }'
done
