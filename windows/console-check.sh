#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Checks the program inside the Windows zip on a console as a person would
# see it: tmux runs it under wine in a terminal, types as a person would and
# reads the screen, which is printed after each scenario.
#
#   windows/console-check.sh ZIP PROBES_DIR TEXTS_SH
#
# PROBES_DIR holds codepage.exe, which prints the console's output code page
# (and sets it first when given one), and shared.exe, which starts a program
# in a console the two share, and raises Ctrl+C in it when asked. TEXTS_SH holds the program's texts, as the suite
# expects them. Under wine, a program started straight from the terminal has
# a console of its own, as one started from Explorer does; one started
# through cmd shares cmd's console, which under wine then has three
# processes; one started by shared.exe shares a console with it alone.
source "$(dirname "$0")/../cmake/check.sh"
zip=$1 probes=$2 texts=$3
need_file "$zip" "cmake --workflow --preset windows makes it"
need unzip unzip
need tmux tmux
need wine wine
# shellcheck source=/dev/null
source "$texts"
folder="$scratch/zip"
unzip -q -j "$zip" '*/gettoni.exe' -d "$folder"
cp "$probes/codepage.exe" "$probes/shared.exe" "$folder/"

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

tmux_ -f /dev/null new-session -d -s check -x 100 -y 20 -c "$folder" \
    env -i PATH="$PATH" HOME="$HOME" TERM=xterm-256color LANG=C.UTF-8 \
    WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all PS1='$ ' bash --norc --noprofile
# Ctrl+Z is a character on a Windows console, not the terminal's key to
# suspend what runs, so the terminal hands it to wine.
tmux_ send-keys -t check "stty susp undef" Enter
screen() { tmux_ capture-pane -p -t check | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
# Whether a line of the screen is TEXT, with the blanks at its end left out:
# the console draws the screen it keeps, where a blank at the end of a line
# is not told apart from an empty cell.
on_screen() { grep -qxF -- "$(sed 's/ *$//' <<<"$1")" <<<"$(screen)"; }
failed() {
    echo "console-check: $scenario: $*; the screen:" >&2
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
# Each scenario starts on a clean screen, with the command line it runs;
# `finished` prints the shell's "stato N" after the command.
begin() {
    scenario=$1
    tmux_ send-keys -t check "clear" Enter && sleep 0.3 && tmux_ clear-history -t check
    rm -f "$folder/out.txt" "$folder/err.txt"
    tmux_ send-keys -t check -l "$2; echo \"stato \$?\"" && tmux_ send-keys -t check Enter
}
keys() { tmux_ send-keys -t check "$@"; }
type_line() { keys -l "$1" && keys Enter; }
expect() { on_screen "$1" || failed "'$1' is not on the screen"; }
expect_not() { ! on_screen "$1" || failed "'$1' is on the screen"; }
# The program has stopped to wait: after a second, still no status.
still_waiting() {
    wait_for "$press_enter"
    sleep 1
    ! has_line "$(screen)" '^stato' || failed "the program did not wait for Enter"
}
finished() {
    wait_for "stato $1"
    echo "== $scenario"
    screen
    echo
}
# The bytes of a file that the program wrote, with CR shown as \r.
file_is() {
    local got
    got=$(sed -n l "$folder/$1")
    [ "$got" = "$(printf '%s' "$2" | sed -n l)" ] || failed "$1 holds: $got"
}

# Through cmd, whose console the program shares with cmd alone: on each code
# page that an Italian console may have, the accent reads right, the code
# page is the console's own again afterwards, and the program does not wait.
for page in 850 437 1252; do
    begin "through cmd, on code page $page, typing 17 0" \
        "$wine cmd /c 'codepage.exe $page & gettoni.exe & codepage.exe'"
    wait_for "$prompt"
    type_line "17 0"
    finished 0
    expect "$zero_boys"
    [ "$(screen | grep -x '[0-9]*' | tr '\n' ' ')" = "$page $page " ] ||
        failed "the console does not have code page $page after the program"
    expect_not "$press_enter"
done

begin "17 0 from a pipe, standard output to NUL, errors on a console at code page 850" \
    "$wine cmd /c 'codepage.exe 850 & echo 17 0| gettoni.exe > NUL & codepage.exe'"
finished 0
expect "$zero_boys"
[ "$(screen | grep -x '[0-9]*' | tr '\n' ' ')" = "850 850 " ] ||
    failed "the console does not have code page 850 after the program"

# In a console of its own, as from Explorer: after the answer or an error,
# the program asks for Enter and waits for it, even though the answer ended
# with one, then exits with its status.
begin "in a console of its own, typing 17 5" "$wine gettoni.exe"
wait_for "$prompt"
type_line "17 5"
still_waiting
expect "$share_line_17_5"
expect "$remainder_line_17_5"
keys Enter
finished 0

begin "in a console of its own, typing 17 5 and Enter twice at once" "$wine gettoni.exe"
wait_for "$prompt"
keys -l "17 5" && keys Enter Enter
still_waiting
keys Enter
finished 0

begin "in a console of its own, typing 17 x" "$wine gettoni.exe"
wait_for "$prompt"
type_line "17 x"
still_waiting
expect "$not_two_integers"
keys Enter
finished 1

for typed in "" "17 "; do
    begin "in a console of its own, typing '$typed', Ctrl+Z and Enter" "$wine gettoni.exe"
    wait_for "$prompt"
    [ -z "$typed" ] || keys -l "$typed"
    keys C-z Enter
    still_waiting
    expect "$not_two_integers"
    keys Enter
    finished 1
done

# Redirected, the program does not wait, and the files hold CRLF line ends.
begin "standard output to a file, typing 17 5" "$wine gettoni.exe > out.txt"
# No prompt shows when the program is ready; what is typed while wine starts
# is lost as wine takes over the terminal.
sleep 3
type_line "17 5"
finished 0
expect_not "$press_enter"
file_is out.txt "$prompt$share_line_17_5"$'\r\n'"$remainder_line_17_5"$'\r\n'

begin "standard error to a file, typing 17 0" "$wine gettoni.exe 2> err.txt"
wait_for "$prompt"
type_line "17 0"
still_waiting
keys Enter
finished 1
file_is err.txt "$zero_boys"$'\r\n'

printf '17 5\r\n' >"$folder/in.txt"
begin "standard input from a file, in a console of its own" "$wine gettoni.exe < in.txt"
finished 0
expect "$prompt$share_line_17_5"
expect "$remainder_line_17_5"
expect_not "$press_enter"

# A console shared by two processes, as cmd.exe and the program share one
# on Windows: the program does not wait.
begin "in a console shared by two processes, typing 17 5" "$wine shared.exe gettoni.exe"
wait_for "$prompt"
type_line "17 5"
finished 0
expect "$remainder_line_17_5"
expect "uscita 0"
expect_not "$press_enter"

# Ctrl+C while the program waits: it ends, and the console gets its code
# page back.
begin "Ctrl+C while the program waits, on code page 850" \
    "$wine shared.exe --ctrl-c 850 gettoni.exe"
finished 0
expect "prima 850"
# The prompt stands before it, on the same line.
has_line "$(screen)" 'durante 65001$' || failed "the console was not at UTF-8 while the program ran"
has_line "$(screen)" '^uscita ' || failed "the program did not end"
expect "dopo 850"

echo "console-check: all checks passed"
