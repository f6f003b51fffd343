#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Installs from a build tree into a scratch prefix, and checks what lands
# there and what the uninstall target takes away again:
#
#   package/check-install.sh contract|manual-page BUILD_DIR SUITE_DIR
source "$(dirname "$0")/../checks/library.sh"
check=$1 build=$2 suite=$3
prefix="$scratch/prefix"

case $check in
contract)
    cmake --install "$build" --prefix "$prefix"
    run_suite "$suite" "$prefix/bin/gettoni"
    # What BUILDING.md says the install puts where.
    said=$(sed -n '/^The install puts these files in place/,/^$/p' "$(dirname "$0")/../BUILDING.md" |
        grep -o '`[^` ]*`' | tr -d '`' | sort) || true
    [ -n "$said" ] || fail "BUILDING.md does not say what the install puts where"
    same "$said" "$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)" \
        "the install puts other files in place than BUILDING.md says"
    # Another program's file beside gettoni's must survive the uninstall.
    touch "$prefix/bin/another-program"
    cmake --build "$build" --target uninstall
    left=$(find "$prefix" -type f ! -name another-program)
    [ -z "$left" ] || fail "the uninstall leaves behind: $left"
    [ -f "$prefix/bin/another-program" ] || fail "the uninstall removes a file it did not install"
    [ ! -e "$prefix/share/doc/gettoni" ] || fail "the uninstall leaves share/doc/gettoni"
    [ -d "$prefix/share/man/man1" ] || fail "the uninstall removes share/man/man1, which others share"
    ! cmake --build "$build" --target uninstall >/dev/null 2>&1 ||
        fail "a second uninstall, with nothing installed, succeeds"
    echo "the install and the uninstall keep their contract"
    ;;
manual-page)
    need man man-db
    cmake --install "$build" --prefix "$prefix" --component program
    rm -f "$build/install_manifest_program.txt"
    warnings=$(man --warnings -l "$prefix/share/man/man1/gettoni.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the installed manual page renders with warnings: $warnings"
    echo "the installed manual page renders without warnings"
    ;;
*)
    fail "no check named $check"
    ;;
esac
