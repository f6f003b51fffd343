#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Builds the page from a copy of its sources in a folder whose path has a
# blank and an accent, as a school's "Scuola progetti/Università" may, and
# checks that it is the very page the build made:
#
#   web/check-build-anywhere.sh NODE NODE_MODULES MODULE.wasm SOURCE.cpp WASI_LIBC_COPYRIGHT PAGE.html
source "$(dirname "$0")/../checks/library.sh"
node=$1 modules=$2 wasm=$3 source=$4 copyright=$5 page=$6
need_file "$page" "cmake --build --preset wasi makes it"
folder="$scratch/Scuola progetti/Università"
mkdir -p "$folder"
cp -R "$(dirname "$0")/page" "$folder/"
"$node" "$folder/page/build.mjs" "$modules" "$wasm" "$source" "$copyright" "$folder/gettoni.html"
cmp "$folder/gettoni.html" "$page" || fail "the page built in \"$folder\" differs from $page"
echo "ok: the page built in \"$folder\" is $page, byte for byte"
