#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Checks the program inside the Windows zip on a console as a person would
# see it: tmux runs it under wine in a terminal, types the answers and reads
# the screen, which is printed after each step.
#
#   windows/console-check.sh ZIP CODEPAGE_EXE TEXTS_SH
#
# CODEPAGE_EXE is a probe that prints the console's output code page (and
# sets it first when given one); TEXTS_SH holds the program's texts, as the
# suite expects them. Under wine, a program started straight from the
# terminal has a console of its own, as one started from Explorer does; one
# started through cmd shares cmd's console.
source "$(dirname "$0")/../cmake/check.sh"
zip=$1 codepage=$2 texts=$3
need_file "$zip" "cmake --workflow --preset windows makes it"
need unzip unzip
need tmux tmux
need wine wine
# shellcheck source=/dev/null
source "$texts"
unzip -q -j "$zip" '*/gettoni.exe' -d "$scratch/zip"
cp "$codepage" "$scratch/zip/codepage.exe"
build="$scratch/zip"

WINEPREFIX="$scratch/wine"
export WINEPREFIX WINEDEBUG=-all
# As in the suite, with address space randomization off, which now and then
# keeps wine from starting at all.
wine="setarch -R wine"
socket=gettoni-console-check-$$
tmux_() { tmux -L "$socket" "$@"; }
finish() {
    tmux_ kill-server 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap finish EXIT
$wine wineboot --init </dev/null >/dev/null 2>&1

tmux_ -f /dev/null new-session -d -s check -x 100 -y 20 -c "$build" \
    env -i PATH="$PATH" HOME="$HOME" TERM=xterm-256color LANG=C.UTF-8 \
    WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all PS1='$ ' bash --norc --noprofile
screen() { tmux_ capture-pane -p -t check | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
# Whether a line of the screen is TEXT, with the blanks at its end left out:
# the console draws the screen it keeps, where a blank at the end of a line
# is not told apart from an empty cell.
on_screen() { grep -qxF -- "$(sed 's/ *$//' <<<"$1")" <<<"$(screen)"; }
failed() {
    echo "console-check: $*; the screen:" >&2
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
type_line() { tmux_ send-keys -t check -l "$1" && tmux_ send-keys -t check Enter; }
fresh_screen() { tmux_ send-keys -t check "clear" Enter && sleep 0.3 && tmux_ clear-history -t check; }
show() {
    echo "== $1"
    screen
    echo
}


# Through cmd, whose console the program shares, on each code page that an
# Italian Windows console may have: the accent reads right, the code page is
# the console's own again afterwards, and the program does not wait.
for page in 850 437 1252; do
    fresh_screen
    type_line "$wine cmd /c 'codepage.exe $page & gettoni.exe & codepage.exe'; echo fine"
    wait_for "$prompt"
    type_line "17 0"
    wait_for fine
    show "through cmd, on code page $page, typing 17 0"
    on_screen "$zero_boys" || failed "the zero-boys message does not read right on code page $page"
    [ "$(screen | grep -x '[0-9]*' | tr '\n' ' ')" = "$page $page " ] ||
        failed "the console does not have code page $page after the program"
    ! on_screen "$press_enter" || failed "the program waits on a shared console"
done

# Straight from the terminal, in a console of its own: after the answer or
# the error the program asks for Enter, and waits for it even though the
# answer itself ended with one; then it exits with the status it had.
for case in "17 0|1|$zero_boys" "17 5|0|$share_line_17_5|$remainder_line_17_5"; do
    IFS="|" read -r answer status expected_lines <<<"$case"
    fresh_screen
    type_line "$wine gettoni.exe; echo \"stato \$?\""
    wait_for "$prompt"
    type_line "$answer"
    wait_for "$press_enter"
    sleep 1
    show "straight from the terminal, typing $answer, a second later"
    IFS="|" read -ra expected <<<"$expected_lines"
    for line in "${expected[@]}"; do
        on_screen "$line" || failed "'$line' is not on the screen"
    done
    ! has_line "$(screen)" '^stato' || failed "the program did not wait for Enter"
    tmux_ send-keys -t check Enter
    wait_for "stato $status"
    show "after one more Enter"
done

echo "console-check: all checks passed"
