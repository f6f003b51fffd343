# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The shell library of the project's checks, which each check script
# sources. A check that cannot run here, for a missing tool or artefact,
# exits 77, which CTest reports as skipped; under CI, which installs every
# tool and runs as root, that is a failure.
# shellcheck shell=bash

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

# A check runs as two processes. The one that was started makes the scratch
# folder, starts the check again as the leader of a session of its own, and
# waits. When the check ends, or on INT, TERM or HUP to either, it ends
# every process left in that session and waits for them, unmounts whatever
# is mounted under the scratch folder, deepest first, and only then removes
# the folder, never across a mount: a chroot's /proc or a bind-mounted
# /dev/shm under it is the host's own.
check_session_patience=${GETTONI_CHECK_PATIENCE:-300}

# processes: PID PPID SESSION START of every live process, from /proc,
# which even a minimal Debian has.
processes() {
    local stat line fields
    for stat in /proc/[0-9]*/stat; do
        read -r line 2>/dev/null <"$stat" || continue
        read -ra fields <<<"${line##*) }"
        [ "${fields[0]}" = Z ] || echo "${stat:6:-5} ${fields[1]} ${fields[3]} ${fields[19]}"
    done
}

# arguments PID: what PID runs, its arguments joined by blanks.
arguments() { tr '\0' ' ' 2>/dev/null </proc/"$1"/cmdline; }

# session_processes SID: the live processes of session SID.
session_processes() { processes | awk -v session="$1" '$3 == session { print $1 }'; }

# end_session SID: TERM to every process of session SID, and KILL to those
# still there after the patience of a slow machine.
end_session() {
    local pids pid waited=0
    while mapfile -t pids < <(session_processes "$1") && ((${#pids[@]})); do
        if ((waited == 0)); then
            kill -TERM "${pids[@]}" 2>/dev/null || true
        elif ((waited == check_session_patience * 10)); then
            echo "still running after $check_session_patience s, so killed:" >&2
            for pid in "${pids[@]}"; do echo "  $pid $(arguments "$pid")" >&2; done
            kill -KILL "${pids[@]}" 2>/dev/null || true
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

# mounts_under DIR: the mount points under DIR, deepest first.
mounts_under() {
    local point
    while read -r _ _ _ _ point _; do
        point=$(printf '%b' "$point")
        case $point in "$1" | "$1"/*) echo "$(tr -dc / <<<"$point" | wc -c) $point" ;; esac
    done </proc/self/mountinfo | sort -rn | cut -d' ' -f2-
}

# remove_folder DIR: unmounts what is under DIR and removes it, or leaves
# it in place, saying what is still mounted there.
remove_folder() {
    local point left
    while read -r point; do
        umount "$point" 2>/dev/null || umount --lazy "$point" || true
    done < <(mounts_under "$1")
    left=$(mounts_under "$1")
    if [ -n "$left" ]; then
        echo "FAILED: still mounted under $1, which is left in place: ${left//$'\n'/, }" >&2
        return 1
    fi
    rm -rf --one-file-system "$1"
}

if [ "${GETTONI_CHECK_OF:-}" != "$PPID" ]; then
    scratch=$(cd "$(mktemp -d)" && pwd -P)
    check_signal=
    for signal in INT TERM HUP; do
        # shellcheck disable=SC2064 # the signal's name, as the loop has it
        trap "check_signal=$signal" "$signal"
    done
    GETTONI_CHECK_OF=$$ GETTONI_CHECK_SCRATCH=$scratch setsid bash "$0" "$@" &
    # A trapped signal ends the wait at once, and the check with it.
    status=0
    wait "$!" || status=$?
    end_session "$!"
    remove_folder "$scratch" || status=1
    [ -z "$check_signal" ] || status=$((128 + $(kill -l "$check_signal")))
    exit "$status"
fi

# The check itself: whatever a check adds with `at_exit COMMAND` runs when
# it ends, last added first: one trap for them all, which a check must not
# set again. A signal ends the check as `exit` does.
scratch=$GETTONI_CHECK_SCRATCH
unset GETTONI_CHECK_OF GETTONI_CHECK_SCRATCH
on_exit=()
at_exit() { on_exit=("$1" "${on_exit[@]}"); }
# shellcheck disable=SC2154 # the loop's own variable
trap 'for command in "${on_exit[@]}"; do eval "$command"; done' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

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

# minimal_debian ROOT [RELEASE]: a minimal Debian of RELEASE (by its code
# name), or else of this machine's release, in ROOT,
# from the mirror that this machine's own packages come from, with Debian's
# updates and security updates from there too, which debootstrap leaves
# out, and its network set up as this machine's: its name servers, and the
# certificates of its own authorities, which ca-certificates adds to the
# system's once it is installed there.
minimal_debian() {
    local release sources mirror security
    release=${2:-$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)}
    sources=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true)
    mirror=$(sed -n 's|^URIs: *\(.*/debian\)/*$|\1|p; s|^deb  *\([^ ]*/debian\)/* .*|\1|p' <<<"$sources")
    mirror=${mirror%%$'\n'*}
    security=$(sed -n 's|^URIs: *\(.*/debian-security\)/*$|\1|p; s|^deb  *\([^ ]*/debian-security\)/* .*|\1|p' <<<"$sources")
    security=${security%%$'\n'*}
    [ -n "$release" ] && [ -n "$mirror" ] || fail "no Debian release or mirror in this machine's apt sources"
    env -i PATH="$system_path" ${http_proxy:+http_proxy="$http_proxy"} \
        debootstrap --variant=minbase "$release" "$1" "$mirror" >"$scratch/debootstrap.log" 2>&1 ||
        { cat "$scratch/debootstrap.log"; fail "debootstrap of $release from $mirror failed"; }
    {
        echo "deb $mirror $release main"
        echo "deb $mirror $release-updates main"
        [ -z "$security" ] || echo "deb $security $release-security main"
    } >"$1/etc/apt/sources.list"
    cp /etc/resolv.conf "$1/etc/"
    # The new system is a folder, not a machine that has booted: a service
    # that a package starts there, as nginx's does, would run on this one.
    printf '#!/bin/sh\nexit 101\n' >"$1/usr/sbin/policy-rc.d"
    chmod +x "$1/usr/sbin/policy-rc.d"
    if [ -d /usr/local/share/ca-certificates ]; then
        mkdir -p "$1/usr/local/share/ca-certificates"
        cp -R /usr/local/share/ca-certificates/. "$1/usr/local/share/ca-certificates/"
    fi
}

# in_system ROOT [--user USER] COMMAND...: COMMAND in the system at ROOT,
# as root or as USER, with the environment that a login there starts with
# and none of this machine's: no TMPDIR, locale or PATH of the host's.
system_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
in_system() {
    local root=$1 user=root home=/root
    shift
    if [ "$1" = --user ]; then
        user=$2 home=/home/$2
        shift 2
    fi
    chroot --userspec="$user:$(chroot "$root" id -gn "$user")" "$root" \
        env -i HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash PATH="$system_path" "$@"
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
