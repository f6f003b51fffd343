#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The checks of the portable archive, one a run, as the portable preset's
# package tests run them (BUILDING.md lists them). BUILT is the program in
# the build tree, which keeps the symbols and the linker's name that the
# archive's stripped copy drops.
#
#   portable/check-portable.sh contents|layout|startup-order|suite|readme ARCHIVE BUILT SUITE_DIR pie|no-pie lld|no-lld ORDER
#
# ORDER is the start-up order for the C library that links the program.
#
# no-pie is for a C library that cannot link a static PIE, as armhf's;
# no-lld for a build that found no lld, and so has no start-up layout.
source "$(dirname "$0")/../checks/library.sh"
check=$1 archive=$2 built=$3 suite=$4 position=$5 linker=$6
need_file "$archive" "cmake --workflow --preset portable makes it"

tar -xzf "$archive" -C "$scratch"
name=${archive##*/}
top="$scratch/${name%.tar.gz}"
program="$top/bin/gettoni"

case $check in
contents)
    files=$(cd "$scratch" && find . -type f | sort)
    echo "$files"
    for file in bin/gettoni share/man/man1/gettoni.1 share/doc/gettoni/{LICENSE,NEWS,README.md}; do
        [ -f "$top/$file" ] || fail "$archive does not hold $file"
    done
    [ "$(wc -l <<<"$files")" = 5 ] || fail "$archive holds more than it should"
    ;;
layout)
    need file file
    need readelf binutils
    # A static PIE: no loader, no shared library, still loaded at a random
    # address; its relative relocations packed, and laid out by lld.
    kind=$(file "$program")
    echo "$kind"
    dynamic=$(readelf -d "$program")
    ! has_line "$dynamic" NEEDED || fail "the archive's program needs shared libraries"
    if [ "$position" = pie ]; then
        has_line "$kind" 'static-pie linked' || fail "the archive's program is not a static PIE"
        has_line "$dynamic" '(RELR)' || fail "the archive's program has its relocations unpacked"
    else
        has_line "$kind" 'statically linked' || fail "the archive's program is not static"
    fi
    [ "$linker" = lld ] || skip "lld is missing (Debian package lld), so the program has no start-up layout"
    comment=$(readelf -p .comment "$built")
    has_line "$comment" LLD || fail "$built is not linked by lld"
    echo "static ($position), no NEEDED, linked by lld"
    ;;
startup-order)
    [ "$linker" = lld ] || skip "lld is missing (Debian package lld), so no start-up order was applied"
    need valgrind valgrind
    order_file=$7
    [ -f "$order_file" ] ||
        fail "there is no start-up order for the C library that links the program, $order_file: make it as BUILDING.md says"
    order=$(bash "$(dirname "$0")/startup-order.sh" "$built")
    diff -u "$order_file" - <<<"$order" || fail "$order_file is stale: regenerate it as BUILDING.md says"
    echo "$order_file, the order for the C library that links the program, is what a trace of $built gives"
    ;;
suite)
    run_suite "$suite" "$program"
    ;;
readme)
    # The README's commands, as written, in a home whose folders are there
    # already and private: unpacking must keep their modes, and removing
    # must leave no file of it (folders that others may share stay).
    readme="$(dirname "$0")/../README.md"
    unpack=$(grep -x 'mkdir -p ~/.local && tar -xzf gettoni-\*-linux-x86_64.tar.gz .*' "$readme") ||
        fail "README.md has no command that unpacks the archive into ~/.local"
    remove=$(grep -x 'rm -r ~/.local/bin/gettoni .*' "$readme") ||
        fail "README.md has no command that removes what the archive put in ~/.local"
    home="$scratch/home"
    folders=("$home/.local" "$home/.local/bin" "$home/.local/share" "$home/.local/share/man")
    mkdir -p "${folders[@]}" "$home/download"
    chmod 700 "$home/.local" "$home/.local/share"
    chmod 750 "$home/.local/bin"
    cp "$archive" "$home/download/"
    modes() { find "$@" -printf '%M %u %g %p\n' | sort; }
    kept=$(modes "${folders[@]}" -maxdepth 0)
    before=$(modes "$home/.local" ! -type d)
    (cd "$home/download" && HOME=$home bash -c "$unpack") || fail "README.md's unpacking fails: $unpack"
    "$home/.local/bin/gettoni" <<<'17 5' >/dev/null || fail "the unpacked program does not run"
    same "$kept" "$(modes "${folders[@]}" -maxdepth 0)" "unpacking changed the folders that were there"
    (cd "$home" && HOME=$home bash -c "$remove") || fail "README.md's removal fails: $remove"
    same "$before" "$(modes "$home/.local" ! -type d)" "README.md's removal leaves files of the archive behind"
    echo "README.md's unpacking keeps the folders that were there, and its removal leaves no file of it"
    ;;
*)
    fail "no check named $check"
    ;;
esac
