#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Runs the page's cases (page-cases.mjs) in one browser engine against the
# gettoni.html inside the zip, and leaves its screenshots in SCREENSHOT_DIR;
# or, given "site", checks the site folder of the zip, unpacked whole as a
# teacher would, served over HTTP (site-check.mjs):
#
#   web/check-page.sh chromium|firefox|webkit ZIP NODE_MODULES TEXTS_JSON SCREENSHOT_DIR [site]
source "$(dirname "$0")/../checks/library.sh"
engine=$1 zip=$2 modules=$3 texts=$4 screenshots=$5 task=${6:-}
need_file "$zip" "cmake --workflow --preset wasi makes it"
need unzip unzip
need node nodejs
if [ "$task" = site ]; then
    need python3 python3
    unzip -q "$zip" -d "$scratch"
    # The listing read whole: under pipefail, unzip killed by a pipe that
    # head had closed would fail the check at random.
    entries=$(unzip -Z1 "$zip")
    folder=${entries%%/*}
    driver=(node "$(dirname "$0")/test-$engine.mjs" "$modules" "$scratch/$folder" "$texts" "$screenshots" site)
else
    unzip -q -j "$zip" '*/gettoni.html' -d "$scratch"
    driver=(node "$(dirname "$0")/test-$engine.mjs" "$modules" "$scratch/gettoni.html" "$texts" "$screenshots")
fi
if [ "$engine" = webkit ]; then
    # MiniBrowser has no headless mode.
    own_display
fi
"${driver[@]}"
