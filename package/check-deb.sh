#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The checks of the Debian package, one a run, as the release preset's
# package tests run them (BUILDING.md lists them):
#
#   package/check-deb.sh contents|lintian|suite DEB SUITE_DIR
#   package/check-deb.sh hardening DEB SUITE_DIR COMPILE_COMMANDS
#   package/check-deb.sh installed DEB SUITE_DIR QEMU
#
# installed is for a package of another architecture: it installs the
# package in a minimal Debian of this machine's release, made for the check
# with that architecture added, and runs the suite against the installed
# program, which QEMU runs with that system's libraries.
source "$(dirname "$0")/../checks/library.sh"
check=$1 deb=$2 suite=$3
need_file "$deb" "cmake --workflow --preset release makes it"
need dpkg-deb dpkg

case $check in
contents)
    dpkg-deb --info "$deb"
    files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }')
    echo "$files"
    expected='./usr/bin/gettoni
./usr/share/doc/gettoni/changelog.gz
./usr/share/doc/gettoni/copyright
./usr/share/man/man1/gettoni.1.gz'
    same "$expected" "$(sort <<<"$files")" "$deb does not hold what it should"
    depends=$(dpkg-deb --field "$deb" Depends)
    echo "Depends: $depends"
    for library in libc6 libstdc++6; do
        has_line "$depends" "\\b$library\\b" || fail "$deb does not depend on $library"
    done
    ! has_line "$depends" -cross || fail "$deb depends on a cross-compiler's package"
    ;;
lintian)
    need lintian lintian
    # lintian warns when it runs as root, so it runs as nobody, on a copy in
    # a directory that nobody may enter.
    chmod 755 "$scratch"
    cp "$deb" "$scratch/"
    chmod 644 "$scratch/${deb##*/}"
    # shellcheck disable=SC2054 # one option, whose value is a list
    command=(lintian --pedantic --display-info --fail-on error,warning,info,pedantic
        "$scratch/${deb##*/}")
    if [ "$(id -u)" = 0 ]; then
        command=(setpriv --reuid=nobody --regid=nogroup --clear-groups
            env HOME="$scratch" "${command[@]}")
    fi
    report=$(cd "$scratch" && "${command[@]}" 2>&1) || fail "lintian: $report"
    [ -z "$report" ] || fail "lintian reports: $report"
    echo "lintian --pedantic reports nothing"
    ;;
hardening)
    need hardening-check devscripts
    need dpkg-buildflags dpkg-dev
    commands=$4
    need_file "$commands" "configuring the release preset writes it"
    dpkg-deb --extract "$deb" "$scratch/deb"
    architecture=$(dpkg-deb --field "$deb" Architecture)
    # Every test that this release's hardening-check has but two that cannot
    # hold. It tests every program for x86's CET and Debian 13's for Arm64's
    # branch protection too, and a program has only its own architecture's.
    # And the linker gives CET's note only when every object has it, which
    # glibc's start files (Scrt1.o, crti.o) have on neither Debian 12 nor 13:
    # on amd64, the compile command below holds -fcf-protection instead.
    off=(--nocfprotection)
    # Its own text says whether it has the test: its --help does not in a
    # minimal Debian.
    if grep -q nobranchprotection "$(command -v hardening-check)" && [ "$architecture" != arm64 ]; then
        off+=(--nobranchprotection)
    fi
    echo "hardening-check ${off[*]}"
    hardening-check "${off[@]}" "$scratch/deb/usr/bin/gettoni" || fail "hardening-check finds protections missing"
    # And at least the flags that this Debian gives its own packages of the
    # package's architecture: those that hardening=+all adds to -all. The
    # linker's are RELRO and BIND_NOW, which hardening-check has just read.
    buildflags() {
        for kind in CPPFLAGS CXXFLAGS; do
            DEB_HOST_ARCH=$architecture DEB_BUILD_MAINT_OPTIONS=hardening=$1 dpkg-buildflags --get $kind
        done | tr ' ' '\n' | sort -u
    }
    wanted=$(comm -23 <(buildflags +all) <(buildflags -all))
    compile=$(grep -F '"command"' "$commands" | grep -F gettoni.dir/src/gettoni.cpp) ||
        fail "$commands has no command that compiles the program"
    missing=
    for flag in $wanted; do
        [[ " $compile " == *" $flag "* ]] || missing+=" $flag"
    done
    echo "dpkg-buildflags under hardening=+all for $architecture adds:" $wanted
    [ -z "$missing" ] || fail "the program is compiled without$missing: $compile"
    ;;
suite)
    dpkg-deb --extract "$deb" "$scratch/deb"
    run_suite "$suite" "$scratch/deb/usr/bin/gettoni"
    ;;
installed)
    qemu=$4
    need debootstrap debootstrap
    [ "$(id -u)" = 0 ] || skip "the check makes a chroot, which needs root"
    architecture=$(dpkg-deb --field "$deb" Architecture)
    root="$scratch/root"
    minimal_debian "$root"
    cp "$deb" "$root/tmp/"
    in_system "$root" sh -c "dpkg --add-architecture $architecture && apt-get update -q &&
        apt-get install -y -q --no-install-recommends ./tmp/${deb##*/}" >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log"; fail "the package does not install on a system of its architecture"; }
    grep -E "^(Unpacking|Setting up)" "$scratch/install.log"
    echo "the suite against $root/usr/bin/gettoni, with its system's libraries"
    GETTONI_TEST_LAUNCHER="$qemu -L $root" GETTONI_TEST_PROGRAM="$root/usr/bin/gettoni" \
        "$suite/gettoni_tests" --gtest_brief=1
    ;;
*)
    fail "no check named $check"
    ;;
esac
