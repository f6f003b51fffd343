#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Runs the page's cases (page-check.mjs) in one browser engine against the
# gettoni.html inside the zip, and leaves its screenshots in SCREENSHOT_DIR;
# or, given "site", checks the site folder of the zip, unpacked whole as a
# teacher would, served over HTTP by a plain server and by Debian's nginx
# (site-check.mjs):
#
#   web/check-page.sh chromium|firefox|webkit ZIP NODE_MODULES TEXTS_JSON SCREENSHOT_DIR [site]
source "$(dirname "$0")/../checks/library.sh"
engine=$1 zip=$2 modules=$3 texts=$4 screenshots=$5 task=${6:-}
web=$(dirname "$0")
need_file "$zip" "cmake --workflow --preset wasi makes it"
need unzip unzip
need node nodejs
if [ "$task" = site ]; then
    need python3 python3
    # Debian keeps nginx in /usr/sbin, which a user's PATH leaves out.
    export PATH=$PATH:/usr/sbin
    need nginx nginx
    unzip -q "$zip" -d "$scratch"
    # The listing read whole: under pipefail, unzip killed by a pipe that
    # head had closed would fail the check at random. The site is the
    # folder that holds the zip's one index.html.
    entries=$(unzip -Z1 "$zip")
    folder=${entries%%/*}
    site=$(sed -n 's|^[^/]*/\([^/]*\)/index\.html$|\1|p' <<<"$entries")
    [ -n "$site" ] || fail "$zip holds no site folder with an index.html"
    check=(node "$web/site-check.mjs" "$engine" "$modules" "$scratch/$folder" "$site" "$texts")
else
    unzip -q -j "$zip" '*/gettoni.html' -d "$scratch"
    check=(node "$web/page-check.mjs" "$engine" "$modules" "$scratch/gettoni.html" "$texts" "$screenshots")
fi
node "$web/engines.mjs" can "$engine" headless || own_display
"${check[@]}"
