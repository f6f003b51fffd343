#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The scripts that run as root, interrupted as a CI runner, a timeout or
# `kill PID` interrupts them: a signal to the script's own pid, not to its
# group, at a chosen moment of its work. Each must then end every process
# that it started, undo every mount under its scratch folder, remove that
# folder without crossing a mount (a folder of this check's, bind-mounted
# there as debootstrap mounts the host's /dev/shm, must keep its file), and
# exit as the signal says.
#
#   bash checks/interrupt.sh
source "$(dirname "$0")/library.sh"
need debootstrap debootstrap
need git git
[ "$(id -u)" = 0 ] || skip "the scripts make a minimal Debian and mount, which needs root"

# Each case: the signal, the moment (a pattern of a process's arguments,
# in this machine or in a system that the script made), the command that
# starts the script. The last is CI's own, one check at a time as on two
# cores, with routes.sh run by it, while the route's second preset installs
# its lines, with its own mounts and the first one's in place: a moment that
# lasts, which a look at the processes on a busy machine cannot miss, as it
# missed the copy of the minimal Debian on two cores.
cases=(
    "TERM | /debootstrap | host | bash checks/routes.sh quick-start"
    "HUP | ^apt-get | made | bash checks/routes.sh quick-start"
    "INT | /cc1plus | made | bash checks/routes.sh quick-start"
    "TERM | /cc1plus | host | bash package/reproduce.sh"
    "TERM | ^npm ci | host | bash package/reproduce.sh"
    "TERM | /\.ci/install program wasi | made | env GETTONI_CI_JOBS=1 bash .ci/run"
)
patience=${GETTONI_INTERRUPT_PATIENCE:-3600}
# The scripts run from a clone of this commit, whose builds touch nothing
# of this tree's.
top=$scratch/clone
git clone -q "$(dirname "$0")/.." "$top"

# tree PID: PID START of each process that PID started, or theirs, or
# that is in the session of one of them.
tree() {
    processes | awk -v top="$1" '
        { parent[$1] = $2; session[$1] = $3; start[$1] = $4 }
        END {
            mine[top] = 1
            for (grown = 1; grown;) {
                grown = 0
                for (p in parent) {
                    if (!(p in mine) && (parent[p] in mine || session[p] in mine)) { mine[p] = 1; grown = 1 }
                }
            }
            for (p in mine) if (p != top && p in start) print p, start[p]
        }'
}

# at_moment TREE PATTERN WHERE: the first process of TREE whose arguments
# match PATTERN, in this machine's root (host) or another (made).
at_moment() {
    local pid root
    while read -r pid _; do
        [[ $(arguments "$pid") =~ $2 ]] || continue
        root=$(readlink "/proc/$pid/root" 2>/dev/null) || continue
        if { [ "$3" = host ] && [ "$root" = / ]; } || { [ "$3" = made ] && [ "$root" != / ]; }; then
            echo "$pid"
            return
        fi
    done <<<"$1"
    return 1
}

failures=0
for case in "${cases[@]}"; do
    IFS='|' read -r signal moment where script <<<"$case"
    read -r signal <<<"$signal"
    read -r moment <<<"$moment"
    read -r where <<<"$where"
    read -r script <<<"$script"
    name="SIG$signal to $script during $moment"
    echo "== $name"
    tmp="$scratch/tmp" decoy="$scratch/decoy"
    mkdir -p "$tmp" "$decoy"
    echo "a file of the host's" >"$decoy/file"
    # A script's background job starts with INT ignored, as a terminal's
    # Ctrl+C is not for it; this one is to take INT as a terminal's own.
    # shellcheck disable=SC2086 # the command and its words
    (cd "$top" && TMPDIR=$tmp exec env --default-signal=INT $script) >"$scratch/log" 2>&1 &
    pid=$!
    waited=0
    until running=$(tree "$pid") && found=$(at_moment "$running" "$moment" "$where"); do
        if ! kill -0 "$pid" 2>/dev/null || ((waited >= patience * 5)); then
            tail -n 20 "$scratch/log"
            fail "$name: no $moment ran in the $where system in $((waited / 5)) s"
        fi
        sleep 0.2
        waited=$((waited + 1))
    done
    # In each scratch folder of the script's, and of the scripts it runs.
    while read -r own; do
        mkdir "$own/host"
        mount --bind "$decoy" "$own/host"
    done < <(find "$tmp" -mindepth 1 -maxdepth 1 -type d -name 'tmp.*')
    echo "$moment runs as $found: $(arguments "$found" | cut -c1-100)"
    running=$(tree "$pid")
    kill -"$signal" "$pid"
    waited=0
    while [ -e "/proc/$pid" ] && [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)" != Z ]; do
        ((waited < patience * 5)) || fail "$name: the script still runs after $patience s"
        sleep 0.2
        waited=$((waited + 1))
    done
    status=0
    wait "$pid" || status=$?
    echo "the script ended with $status in $((waited / 5)) s, and printed at the end:"
    tail -n 5 "$scratch/log" | sed 's/^/  /'
    left=()
    ((status == 128 + $(kill -l "$signal"))) || left+=("status $status, not $((128 + $(kill -l "$signal")))")
    # A process of the tree is still there where its pid has the same start.
    mapfile -t left_processes < <(awk 'NR == FNR { alive[$1 " " $4] = 1; next } ($1 " " $2) in alive { print $1 }' \
        <(processes) - <<<"$running")
    for process in "${left_processes[@]}"; do left+=("process $process: $(arguments "$process")"); done
    mapfile -t -O "${#left[@]}" left < <(mounts_under "$tmp" | sed 's/^/mount /')
    mapfile -t -O "${#left[@]}" left < <(find "$tmp" -mindepth 1 -maxdepth 1 | sed 's/^/folder /')
    [ -e "$decoy/file" ] || left+=("the folder mounted in its scratch folder lost its file: rm crossed a mount")
    ! grep -m 3 'cannot remove' "$scratch/log" || left+=("rm could not remove all")
    if ((${#left[@]})); then
        printf '  left: %s\n' "${left[@]}"
        echo "FAILED: $name leaves something behind" >&2
        failures=$((failures + 1))
        # What is left must not stand in the next case's way.
        kill -KILL "${left_processes[@]}" 2>/dev/null || true
        sleep 1
        remove_folder "$tmp" || true
    else
        echo "-- $name leaves nothing behind"
    fi
    rm -rf "$decoy"
done
((failures == 0)) || fail "$failures of ${#cases[@]} interrupted scripts leave something behind"
echo "all ${#cases[@]} interrupted scripts leave nothing behind"
