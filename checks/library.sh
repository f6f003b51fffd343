# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The shell library of the project's checks, which each check script
# sources. A check that cannot run here, for a missing tool or artefact,
# exits 77, which CTest reports as skipped; under CI, which installs every
# tool and runs as root, that is a failure.

set -euo pipefail

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# skip WHY: the one rule for a check that cannot run here.
skip() {
    [ "${CI:-}" != true ] || fail "$1, and CI has all that a check needs"
    echo "skipped: $1"
    exit 77
}

# need COMMAND PACKAGE: skips the check when COMMAND is missing.
need() { command -v "$1" >/dev/null 2>&1 || skip "$1 is missing (Debian package $2)"; }

# need_file PATH HOW: skips the check when the artefact has not been made.
need_file() { [ -e "$1" ] || skip "there is no $1 yet; $2"; }

# The scratch folder goes when the check ends, after whatever a check has
# added with `at_exit COMMAND`, last added first: one trap for them all,
# which a check must not set again.
scratch=$(mktemp -d)
on_exit=('rm -rf "$scratch"')
at_exit() { on_exit=("$1" "${on_exit[@]}"); }
trap 'for command in "${on_exit[@]}"; do eval "$command"; done' EXIT

# run_suite SUITE_DIR PROGRAM: the whole suite, against PROGRAM.
run_suite() {
    echo "the suite against $2"
    GETTONI_TEST_PROGRAM=$2 "$1/gettoni_tests" --gtest_brief=1
}

# same EXPECTED ACTUAL WHAT: fails, showing how ACTUAL differs from
# EXPECTED line by line, unless the two are the same.
same() {
    [ "$1" = "$2" ] && return
    diff -u --label expected --label actual <(echo "$1") <(echo "$2") || true
    fail "$3"
}

# Whether a line of TEXT matches, with TEXT read whole first: grep -q stops
# at its match, and a tool still writing into the pipe would then fail.
has_line() { grep -q -- "$2" <<<"$1"; }

# minimal_debian ROOT: a minimal Debian of this machine's release in ROOT,
# from the mirror that this machine's own packages come from, with Debian's
# updates and security updates from there too, which debootstrap leaves
# out, and its network set up as this machine's: its name servers, and the
# certificates of its own authorities, which ca-certificates adds to the
# system's once it is installed there.
minimal_debian() {
    local release sources mirror security
    release=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
    sources=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true)
    mirror=$(sed -n 's|^URIs: *\(.*/debian\)/*$|\1|p; s|^deb  *\([^ ]*/debian\)/* .*|\1|p' <<<"$sources")
    mirror=${mirror%%$'\n'*}
    security=$(sed -n 's|^URIs: *\(.*/debian-security\)/*$|\1|p; s|^deb  *\([^ ]*/debian-security\)/* .*|\1|p' <<<"$sources")
    security=${security%%$'\n'*}
    [ -n "$release" ] && [ -n "$mirror" ] || fail "no Debian release or mirror in this machine's apt sources"
    debootstrap --variant=minbase "$release" "$1" "$mirror" >"$scratch/debootstrap.log" 2>&1 ||
        { cat "$scratch/debootstrap.log"; fail "debootstrap of $release from $mirror failed"; }
    {
        echo "deb $mirror $release main"
        echo "deb $mirror $release-updates main"
        [ -z "$security" ] || echo "deb $security $release-security main"
    } >"$1/etc/apt/sources.list"
    cp /etc/resolv.conf "$1/etc/"
    if [ -d /usr/local/share/ca-certificates ]; then
        mkdir -p "$1/usr/local/share/ca-certificates"
        cp -R /usr/local/share/ca-certificates/. "$1/usr/local/share/ca-certificates/"
    fi
}

# own_display: starts an Xvfb of the check's own, stopped when the check
# ends, and sets DISPLAY to it. Xvfb takes the first display that it can
# bind and says which, so checks started together never share one, as
# xvfb-run -a's guess from lock files can.
own_display() {
    need Xvfb xvfb
    mkfifo "$scratch/display"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    at_exit "kill $! 2>/dev/null || true"
    local display=
    read -r display <"$scratch/display" || true
    [ -n "$display" ] || fail "Xvfb could not start: $(cat "$scratch/xvfb.log")"
    export DISPLAY=:$display
}
