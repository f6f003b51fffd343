#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Runs the page's cases (page-cases.mjs) in one browser engine against the
# gettoni.html inside the zip, and leaves its screenshots in SCREENSHOT_DIR:
#
#   web/check-page.sh chromium|firefox|webkit ZIP NODE_MODULES TEXTS_JSON SCREENSHOT_DIR
source "$(dirname "$0")/../checks/library.sh"
engine=$1 zip=$2 modules=$3 texts=$4 screenshots=$5
need_file "$zip" "cmake --workflow --preset wasi makes it"
need unzip unzip
need node nodejs
unzip -q -j "$zip" '*/gettoni.html' -d "$scratch"
driver=(node "$(dirname "$0")/test-$engine.mjs" "$modules" "$scratch/gettoni.html" "$texts" "$screenshots")
if [ "$engine" = webkit ]; then
    # MiniBrowser has no headless mode.
    need xvfb-run xvfb
    driver=(xvfb-run -a "${driver[@]}")
fi
"${driver[@]}"
