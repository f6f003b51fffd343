#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The checks of the Windows zip, one a run, as the windows preset's package
# tests run them (BUILDING.md lists them):
#
#   windows/check-zip.sh entries|imports|hardening|time-stamp ZIP
source "$(dirname "$0")/../checks/library.sh"
check=$1 zip=$2
need_file "$zip" "cmake --workflow --preset windows makes it"
need unzip unzip
folder=$(basename "$zip" .zip)

case $check in
entries)
    unzip -l "$zip"
    expected=$(printf '%s\n' LEGGIMI.txt LICENSE.txt gettoni.exe manuale.html | sed "s|^|$folder/|")
    same "$expected" "$(unzip -Z1 "$zip")" "$zip does not hold what it should"
    # Notepad wants the texts with CR and LF at each line's end.
    unzip -q "$zip" "$folder/*.txt" -d "$scratch"
    for text in "$scratch/$folder"/*.txt; do
        [ "$(grep -cv $'\r$' "$text")" = 0 ] || fail "${text##*/} has a line end without CR"
        echo "${text##*/}: $(grep -c $'\r$' "$text") lines, each ending with CR and LF"
    done
    ;;
imports | hardening | time-stamp)
    need x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64
    unzip -q "$zip" "$folder/gettoni.exe" -d "$scratch"
    headers=$(x86_64-w64-mingw32-objdump -p "$scratch/$folder/gettoni.exe")
    if [ "$check" = imports ]; then
        # Only DLLs that Windows itself ships.
        imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers")
        echo "gettoni.exe imports: $imports"
        # ADVAPI32 gives the stack protector its random guard.
        ! grep -viqxE 'kernel32\.dll|msvcrt\.dll|advapi32\.dll' <<<"$imports" ||
            fail "gettoni.exe needs DLLs that Windows does not ship"
    elif [ "$check" = hardening ]; then
        # Loaded anywhere in the whole 64-bit space, its data never run.
        for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
            grep -qx "[[:space:]]*$flag" <<<"$headers" || fail "gettoni.exe is built without $flag"
            echo "gettoni.exe has $flag"
        done
        # The stack protector's guard is drawn at start-up by libssp, which only it links.
        grep -qx $'\tDLL Name: ADVAPI32.dll' <<<"$headers" ||
            fail "gettoni.exe is built without the stack protector, which imports ADVAPI32.dll"
    else
        stamp=$(grep '^Time/Date' <<<"$headers")
        echo "$stamp"
        has_line "$stamp" '1970$' || fail "the zip's gettoni.exe carries a time stamp"
    fi
    ;;
*)
    fail "no check named $check"
    ;;
esac
