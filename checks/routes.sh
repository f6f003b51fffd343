#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Each preset's workflow as a newcomer runs it on Debian's own packages: in
# a minimal Debian of this machine's release, made for the check, with the
# lines of .ci/packages that BUILDING.md's table of presets names for it and
# no others, a fresh clone of this commit, and CI=true, so that a check
# whose tool is missing fails instead of being skipped. As root, or with
# --user as a user who is not root, in that user's own clone. The route
# quick-start is the README's own: its quick start and its install, as
# written, then gettoni and man gettoni in a new login shell, and the
# uninstall.
#
#   bash checks/routes.sh [--release CODENAME] [--user] quick-start|PRESET...
#
# --release makes the minimal Debian of that release (trixie, bookworm)
# from the same mirror; the default is this machine's.
# shellcheck disable=SC2154 # the texts, from the build's texts.sh
source "$(dirname "$0")/library.sh"
top=$(cd "$(dirname "$0")/.." && pwd)
release=
if [ "${1:-}" = --release ]; then
    release=$2
    shift 2
fi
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

# A new system's mounts, which the library undoes when the check ends,
# before the scratch folder goes.
mount_in() {
    mkdir -p "$3"
    mount -t "$1" -o "$2" "$1" "$3"
}

# The README's commands, exactly as written.
readme() { grep -x -- "$1" "$top/README.md" || fail "README.md has no line $1"; }
quick_start=$(readme 'apt-get update && apt-get install -y --no-install-recommends .* && build/default/gettoni')
packages=${quick_start%% && cmake *}
build=${quick_start#"$packages && "}
# Root's install is the first that the README gives, a user's the one into
# the home.
install=$(readme "cmake --install build/default${user:+ --prefix ~/.local}.*")
install=${install%%$'\n'*}
uninstall=$(grep -o '`cmake --build build/default --target uninstall`' "$top/README.md" | tr -d '`') ||
    fail "README.md does not say how to uninstall"
locale=$(grep -o '`export LANG=C.UTF-8`' "$top/README.md" | tr -d '`') ||
    fail "README.md does not say what locale to set"

base="$scratch/base"
minimal_debian "$base" "$release"
for preset in "$@"; do
    lines=(program)
    [ "$preset" = quick-start ] || mapfile -t lines < <(lines_for "$preset")
    echo "== $preset${user:+ as $user}, on a minimal Debian $(<"$base/etc/debian_version") with the lines ${lines[*]}"
    root="$scratch/$preset"
    cp -a "$base" "$root"
    mount_in proc rw "$root/proc"
    mount_in devpts newinstance,ptmxmode=0666 "$root/dev/pts"
    mount_in tmpfs rw "$root/dev/shm"
    home=/root
    if [ -n "$user" ]; then
        in_system "$root" useradd --create-home "$user"
        home=/home/$user
    fi
    git clone -q "$top" "$root$home/gettoni"
    if [ "$preset" = quick-start ]; then
        install_lines=(bash -c "$packages")
    else
        install_lines=(bash "$home/gettoni/.ci/install" "${lines[@]}")
    fi
    in_system "$root" "${install_lines[@]}" >"$scratch/$preset.install" 2>&1 ||
        { cat "$scratch/$preset.install"; fail "the lines ${lines[*]} do not install"; }
    if [ -n "$user" ]; then
        in_system "$root" chown -R "$user:" "$home/gettoni"
    fi
    start=$SECONDS
    in_login() { in_system "$root" ${user:+--user "$user"} env CI=true bash "$@"; }
    if [ "$preset" = quick-start ]; then
        answer=$(in_login -c "cd ~/gettoni && $build" <<<'17 5') || fail "the quick start fails: $answer"
        # The texts that the build gives the scripts.
        # shellcheck source=/dev/null # made by the build
        source "$root$home/gettoni/build/default/tests/texts.sh"
        has_line "$answer" "$share_line_17_5" || fail "the quick start's program answers: $answer"
        in_login -c "cd ~/gettoni && $install" || fail "the install fails: $install"
        in_login -c "echo '$locale' >>~/.profile"
        # A new login shell, which reads ~/.profile.
        answer=$(in_login -lc 'echo 17 0 | gettoni 2>&1') || true
        has_line "$answer" "^$prompt$zero_boys\$" || fail "in a new login shell, gettoni answers: $answer"
        page=$(in_login -lc 'man gettoni 2>&1 | cat') || fail "in a new login shell, man gettoni fails: $page"
        has_line "$page" "$zero_boys" || fail "in a new login shell, man gettoni does not quote $zero_boys: $page"
        in_login -c "cd ~/gettoni && $uninstall" || fail "the uninstall fails"
        ! in_login -lc 'command -v gettoni' || fail "gettoni is still there after the uninstall"
    else
        in_login -c 'cd ~/gettoni && cmake --workflow --preset "$1"' bash "$preset" ||
            fail "cmake --workflow --preset $preset fails on a minimal Debian with the lines ${lines[*]}"
    fi
    echo "-- $preset${user:+ as $user} passes on a minimal Debian $(<"$base/etc/debian_version") with the lines ${lines[*]} ($((SECONDS - start)) s)"
done
