# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The console check's helpers, sourced by console-check.sh once it has set
# $folder (where the exe and the probes are) and sourced the texts: a
# terminal in tmux where wine runs the program, what a person does at it,
# and what the screen must show. A helper that finds the screen wrong ends
# the scenario that called it, which runs in a subshell of its own.

# shellcheck shell=bash disable=SC2154 # set by console-check.sh, or by the texts
WINEPREFIX="$scratch/wine"
export WINEPREFIX WINEDEBUG=-all
# wine 10.0 aborts whenever TMPDIR is set, so wine runs without, and its
# server's folder in /tmp goes with the suite's own stop.
unset TMPDIR
# As in the suite, with address space randomization off, which now and then
# keeps wine from starting at all.
wine="setarch -R wine"
socket=gettoni-console-check-$$
tmux_() { tmux -L "$socket" "$@"; }
# shellcheck disable=SC2034 # read by the exit command below
wine_fixture="$(dirname "${BASH_SOURCE[0]}")/../tests/wine.sh"
at_exit 'tmux_ kill-server 2>/dev/null || true; sh "$wine_fixture" stop wineserver'

start_terminal() {
    $wine wineboot --init </dev/null >/dev/null 2>&1
    tmux_ -f /dev/null new-session -d -s check -x 100 -y 20 -c "$folder" \
        env -i PATH="$PATH" HOME="$HOME" TERM=xterm-256color LANG=C.UTF-8 \
        WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all PS1='$ ' bash --norc --noprofile
    # Ctrl+Z is a character on a Windows console, not the terminal's key to
    # suspend what runs, so the terminal hands it to wine.
    tmux_ send-keys -t check "stty susp undef" Enter
}
screen() { tmux_ capture-pane -p -t check | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
# Whether a line of the screen is TEXT, with the blanks at its end left out:
# the console draws the screen it keeps, where a blank at the end of a line
# is not told apart from an empty cell.
on_screen() { grep -qxF -- "$(sed 's/ *$//' <<<"$1")" <<<"$(screen)"; }
failed() {
    echo "console-check: $scenario_name: $*; the screen:" >&2
    screen >&2
    exit 1
}
# Waits up to ten seconds for a line of the screen to be TEXT.
wait_for() {
    for _ in $(seq 100); do
        on_screen "$1" && return 0
        sleep 0.1
    done
    failed "no line on the screen is '$1'"
}
# A scenario starts on a clean screen, with the command line it runs;
# `finished` waits for the shell's "stato N" after the command.
begin() {
    tmux_ send-keys -t check "clear" Enter && sleep 0.3 && tmux_ clear-history -t check
    rm -f "$folder/out.txt" "$folder/err.txt"
    tmux_ send-keys -t check -l "$1; echo \"stato \$?\"" && tmux_ send-keys -t check Enter
}
keys() { tmux_ send-keys -t check "$@"; }
type_line() { keys -l "$1" && keys Enter; }
expect() { on_screen "$1" || failed "'$1' is not on the screen"; }
expect_not() { ! on_screen "$1" || failed "'$1' is on the screen"; }
expect_line() { has_line "$(screen)" "$1" || failed "$2"; }
# The code pages that codepage.exe printed, in order.
code_pages() { screen | grep -x '[0-9]*' | tr '\n' ' '; }
# The program has stopped to wait: after a second, still no status.
still_waiting() {
    wait_for "$press_enter"
    sleep 1
    ! has_line "$(screen)" '^stato' || failed "the program did not wait for Enter"
}
finished() { wait_for "stato $1"; }
# The bytes of a file that the program wrote, with CR shown as \r.
file_is() {
    local got
    got=$(sed -n l "$folder/$1")
    [ "$got" = "$(printf '%s' "$2" | sed -n l)" ] || failed "$1 holds: $got"
}

# Plays one scenario, `scenario NAME FUNCTION ARGS...`, prints its screen
# and whether it passed, and after a failure ends whatever wine still runs,
# so that the next scenario starts clean.
failures=0 scenarios=0
scenario() {
    scenario_name=$1
    scenarios=$((scenarios + 1))
    if ("${@:2}"); then
        echo "ok: $scenario_name"
    else
        echo "FAILED: $scenario_name"
        failures=$((failures + 1))
        keys C-c
        wineserver -k 2>/dev/null || true
        sleep 1
    fi
    screen
    echo
}
