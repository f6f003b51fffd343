#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Builds the page (preset wasi) and measures its start-up and weight in
# Chromium against a blank page, as page.mjs says:
#
#   bench/page.sh [LOADS]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset wasi >/dev/null
cmake --build --preset wasi >/dev/null
node bench/page.mjs "$PWD/build/wasi/web/node_modules" "$PWD/build/wasi/gettoni.html" \
    "$PWD/build/wasi/suite/tests/texts.sh" "${1:-25}"
