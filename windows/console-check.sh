#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Checks the Windows program on a console as a person would see it: tmux runs
# it under wine in a terminal, types the answers and reads the screen, which
# is printed after each step.
#
#   windows/console-check.sh BUILD_DIR
#
# BUILD_DIR is the windows preset's build, which holds gettoni.exe and
# codepage.exe, a probe that prints the console's output code page (and sets
# it first when given one). Under wine, a program started straight from the
# terminal has a console of its own, as one started from Explorer does; one
# started through cmd shares cmd's console.
set -euo pipefail

build=$(cd "$1" && pwd)
for program in gettoni.exe codepage.exe; do
    [ -f "$build/$program" ] || { echo "console-check: no $build/$program" >&2; exit 1; }
done

WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all
# As in the suite, with address space randomization off, which now and then
# keeps wine from starting at all.
wine="setarch -R wine"
socket=gettoni-console-check-$$
tmux_() { tmux -L "$socket" "$@"; }
finish() {
    tmux_ kill-server 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap finish EXIT
$wine wineboot --init </dev/null >/dev/null 2>&1

tmux_ -f /dev/null new-session -d -s check -x 100 -y 20 -c "$build" \
    env -i PATH="$PATH" HOME="$HOME" TERM=xterm-256color LANG=C.UTF-8 \
    WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all PS1='$ ' bash --norc --noprofile
screen() { tmux_ capture-pane -p -t check | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
# Whether a line of the screen matches; the screen is read whole first, as
# grep -q stops at its match.
on_screen() { grep -q -- "$1" <<<"$(screen)"; }
failed() {
    echo "console-check: $*; the screen:" >&2
    screen >&2
    exit 1
}
# Waits up to ten seconds for a line of the screen to match.
wait_for() {
    for _ in $(seq 100); do
        on_screen "$1" && return 0
        sleep 0.1
    done
    failed "nothing on the screen matches '$1'"
}
type_line() { tmux_ send-keys -t check -l "$1" && tmux_ send-keys -t check Enter; }
fresh_screen() { tmux_ send-keys -t check "clear" Enter && sleep 0.3 && tmux_ clear-history -t check; }
show() {
    echo "== $1"
    screen
    echo
}

closing_line='Premi Invio per chiudere la finestra\.'
# The console draws the screen it keeps, where a blank at the end of a line
# is not told apart from an empty cell, so no line on it ends with a blank.

# Through cmd, whose console the program shares, on each code page that an
# Italian Windows console may have: the accent reads right, the code page is
# the console's own again afterwards, and the program does not wait.
for page in 850 437 1252; do
    fresh_screen
    type_line "$wine cmd /c 'codepage.exe $page & gettoni.exe & codepage.exe'; echo fine"
    wait_for '^Numero di gettoni e di ragazzi:$'
    type_line "17 0"
    wait_for '^fine$'
    show "through cmd, on code page $page, typing 17 0"
    on_screen '^Errore: il numero di ragazzi non può essere zero\.$' ||
        failed "the zero-boys message does not read right on code page $page"
    [ "$(screen | grep -x '[0-9]*' | tr '\n' ' ')" = "$page $page " ] ||
        failed "the console does not have code page $page after the program"
    ! on_screen "$closing_line" || failed "the program waits on a shared console"
done

# Straight from the terminal, in a console of its own: after the answer or
# the error the program asks for Enter, and waits for it even though the
# answer itself ended with one; then it exits with the status it had.
for case in "17 0:1:^Errore: il numero di ragazzi non può essere zero\.$" \
    "17 5:0:^e ne avanzano 2$"; do
    answer=${case%%:*}
    rest=${case#*:}
    status=${rest%%:*}
    expected=${rest#*:}
    fresh_screen
    type_line "$wine gettoni.exe; echo \"stato \$?\""
    wait_for '^Numero di gettoni e di ragazzi:$'
    type_line "$answer"
    wait_for "$closing_line"
    sleep 1
    show "straight from the terminal, typing $answer, a second later"
    on_screen "$expected" || failed "the answer to $answer is not on the screen"
    if [ "$answer" = "17 5" ]; then
        on_screen '^Ad ogni ragazzo spettano 3 gettoni$' ||
            failed "the first result line is not on the screen"
    fi
    ! on_screen '^stato' || failed "the program did not wait for Enter"
    tmux_ send-keys -t check Enter
    wait_for '^stato'
    show "after one more Enter"
    on_screen "^stato $status\$" || failed "the program did not exit with status $status"
done

echo "console-check: all checks passed"
