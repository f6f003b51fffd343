#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Runs the page's table of cases (page-test.mjs) against the gettoni.html
# inside the zip, and leaves its screenshots in SCREENSHOT_DIR:
#
#   web/check-page.sh ZIP NODE_MODULES TEXTS_SH SCREENSHOT_DIR
source "$(dirname "$0")/../cmake/check.sh"
zip=$1 modules=$2 texts=$3 screenshots=$4
need_file "$zip" "cmake --workflow --preset wasi makes it"
need unzip unzip
need node nodejs
unzip -q -j "$zip" '*/gettoni.html' -d "$scratch"
node "$(dirname "$0")/page-test.mjs" "$modules" "$scratch/gettoni.html" "$texts" "$screenshots"
