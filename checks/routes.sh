#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Each preset's workflow as a newcomer runs it on Debian's own packages: in
# a minimal Debian of this machine's release, made for the check, with the
# lines of .ci/packages that BUILDING.md's table of presets names for it and
# no others, a fresh clone of this commit, and CI=true, so that a check
# whose tool is missing fails instead of being skipped. As root, or with
# --user as a user who is not root, in that user's own clone.
#
#   bash checks/routes.sh [--user] PRESET...
source "$(dirname "$0")/library.sh"
top=$(cd "$(dirname "$0")/.." && pwd)
user=
if [ "${1:-}" = --user ]; then
    user=pupil
    shift
fi
(($#)) || fail "name the presets whose routes to check"
need debootstrap debootstrap
need git git
[ "$(id -u)" = 0 ] || skip "the check makes a minimal Debian, which needs root"

# lines_for PRESET: the lines of .ci/packages in the preset's row of
# BUILDING.md's table, whose first cell names it and whose last lists them.
lines_for() {
    local row
    row=$(grep -E "^\| ([^|]*, )?\`$1\`(, [^|]*)? \|" "$top/BUILDING.md") ||
        fail "BUILDING.md's table of presets has no row for $1"
    row=${row%|}
    row=${row##*|}
    grep -o '`[a-z-]*`' <<<"$row" | tr -d '`'
}

# A new system's every mount, undone last first when the check ends, before
# the scratch folder goes.
mounted=()
mount_in() {
    mkdir -p "$3"
    mount -t "$1" -o "$2" "$1" "$3"
    mounted=("$3" "${mounted[@]}")
}
at_exit 'for point in "${mounted[@]}"; do umount --lazy "$point"; done'

base="$scratch/base"
minimal_debian "$base"
for preset in "$@"; do
    mapfile -t lines < <(lines_for "$preset")
    echo "== $preset${user:+ as $user}, on a minimal Debian with the lines ${lines[*]}"
    root="$scratch/$preset"
    cp -a "$base" "$root"
    mount_in proc rw "$root/proc"
    mount_in devpts newinstance,ptmxmode=0666 "$root/dev/pts"
    mount_in tmpfs rw "$root/dev/shm"
    home=/root
    if [ -n "$user" ]; then
        chroot "$root" useradd --create-home "$user"
        home=/home/$user
    fi
    git clone -q "$top" "$root$home/gettoni"
    chroot "$root" bash "$home/gettoni/.ci/install" "${lines[@]}" >"$scratch/$preset.install" 2>&1 ||
        { cat "$scratch/$preset.install"; fail "the lines ${lines[*]} do not install"; }
    as=()
    if [ -n "$user" ]; then
        chroot "$root" chown -R "$user:" "$home/gettoni"
        as=(--userspec="$(chroot "$root" id -u "$user"):$(chroot "$root" id -g "$user")")
    fi
    start=$SECONDS
    # A login's environment, and no locale, as a minimal Debian has.
    chroot "${as[@]}" "$root" env -i HOME="$home" USER="${user:-root}" CI=true \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c 'cd ~/gettoni && cmake --workflow --preset "$1"' bash "$preset" ||
        fail "cmake --workflow --preset $preset fails on a minimal Debian with the lines ${lines[*]}"
    echo "-- $preset${user:+ as $user} passes on a minimal Debian with the lines ${lines[*]} ($((SECONDS - start)) s)"
done
