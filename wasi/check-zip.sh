#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The WASI zip holds one folder with the licence, the page, the module and
# the site folder that a static server serves, and nothing else:
#
#   wasi/check-zip.sh ZIP
source "$(dirname "$0")/../checks/library.sh"
zip=$1
need_file "$zip" "cmake --workflow --preset wasi makes it"
need unzip unzip
folder=$(basename "$zip" .zip)
unzip -l "$zip"
expected=$(printf '%s\n' LICENSE.txt gettoni.html gettoni.wasm sito/apple-touch-icon.png sito/icon-192.png \
    sito/icon-512.png sito/icon-maskable-512.png sito/index.html sito/manifest.webmanifest \
    sito/service-worker.js | sed "s|^|$folder/|")
same "$expected" "$(unzip -Z1 "$zip")" "$zip does not hold what it should"
