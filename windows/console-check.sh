#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Checks the program inside the Windows zip on a console as a person would
# see it: tmux runs it under wine in a terminal, types as a person would and
# reads the screen (console-check-lib.sh holds how). Every scenario runs, and each
# reports itself with its screen.
#
#   windows/console-check.sh ZIP PROBES_DIR TEXTS_SH
#
# PROBES_DIR holds codepage.exe, which prints the console's output code page
# (and sets it first when given one), and shared.exe, which starts a program
# in a console the two share, and raises Ctrl+C in it when asked. TEXTS_SH
# holds the program's texts, as the suite expects them. Under wine, a
# program started straight from the terminal has a console of its own, as
# one started from Explorer does; one started through cmd shares cmd's
# console, which under wine then has three processes; one started by
# shared.exe shares a console with it alone.
# shellcheck disable=SC2154 # the texts, from TEXTS_SH
source "$(dirname "$0")/../checks/library.sh"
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
source "$(dirname "$0")/console-check-lib.sh"
start_terminal

# Through cmd, whose console the program shares with cmd alone: the accent
# reads right, the code page is the console's own again afterwards, and the
# program does not wait.
through_cmd() {
    begin "$wine cmd /c 'codepage.exe $1 & gettoni.exe & codepage.exe'"
    wait_for "$prompt"
    type_line "17 0"
    finished 0
    expect "$zero_boys"
    [ "$(code_pages)" = "$1 $1 " ] || failed "the console does not have code page $1 after the program"
    expect_not "$press_enter"
}
piped_through_cmd() {
    begin "$wine cmd /c 'codepage.exe 850 & echo 17 0| gettoni.exe > NUL & codepage.exe'"
    finished 0
    expect "$zero_boys"
    [ "$(code_pages)" = "850 850 " ] || failed "the console does not have code page 850 after the program"
}

# In a console of its own, as from Explorer: after the answer or an error,
# the program asks for Enter and waits for it, even though the answer ended
# with one, then exits with its status. TYPED is typed after the prompt,
# then the KEYS are pressed.
own_console() {
    local status=$1 typed=$2
    begin "$wine gettoni.exe"
    wait_for "$prompt"
    [ -z "$typed" ] || keys -l "$typed"
    keys "${@:3}"
    still_waiting
    if [ "$status" = 0 ]; then
        expect "$share_line_17_5"
        expect "$remainder_line_17_5"
    else
        expect "$not_two_integers"
    fi
    keys Enter
    finished "$status"
}

# Redirected, the program does not wait, and the files hold CRLF line ends.
output_to_a_file() {
    begin "$wine gettoni.exe > out.txt"
    # No prompt shows when the program is ready; what is typed while wine
    # starts is lost as wine takes over the terminal.
    sleep 3
    type_line "17 5"
    finished 0
    expect_not "$press_enter"
    file_is out.txt "$prompt$share_line_17_5"$'\r\n'"$remainder_line_17_5"$'\r\n'
}
errors_to_a_file() {
    begin "$wine gettoni.exe 2> err.txt"
    wait_for "$prompt"
    type_line "17 0"
    still_waiting
    keys Enter
    finished 1
    file_is err.txt "$zero_boys"$'\r\n'
}
input_from_a_file() {
    printf '17 5\r\n' >"$folder/in.txt"
    begin "$wine gettoni.exe < in.txt"
    finished 0
    expect "$prompt$share_line_17_5"
    expect "$remainder_line_17_5"
    expect_not "$press_enter"
}

# A console shared by two processes, as cmd.exe and the program share one
# on Windows: the program does not wait.
shared_console() {
    begin "$wine shared.exe gettoni.exe"
    wait_for "$prompt"
    type_line "17 5"
    finished 0
    expect "$remainder_line_17_5"
    expect "uscita 0"
    expect_not "$press_enter"
}

# Ctrl+C while the program waits: it ends, and the console gets its code
# page back.
ctrl_c() {
    begin "$wine shared.exe --ctrl-c 850 gettoni.exe"
    finished 0
    expect "prima 850"
    # The prompt stands before it, on the same line.
    expect_line 'durante 65001$' "the console was not at UTF-8 while the program ran"
    # The program ends at once, as without a handler: with Windows' own
    # STATUS_CONTROL_C_EXIT, as wine 10 gives it, or with 0, as wine 8 does.
    # One that swallowed Ctrl+C would leave shared.exe's 10-second wait to
    # run out (uscita 103, still running), and one that chose a status
    # would show it.
    expect_line '^uscita \(c000013a\|0\)$' "the program did not end as Ctrl+C ends it"
    expect "dopo 850"
}

scenario "through cmd, on code page 850, typing 17 0" through_cmd 850
scenario "through cmd, on code page 437, typing 17 0" through_cmd 437
scenario "through cmd, on code page 1252, typing 17 0" through_cmd 1252
scenario "17 0 from a pipe, standard output to NUL, errors on a console at code page 850" piped_through_cmd
scenario "in a console of its own, typing 17 5" own_console 0 "17 5" Enter
scenario "in a console of its own, typing 17 5 and Enter twice at once" own_console 0 "17 5" Enter Enter
scenario "in a console of its own, typing 17 5 and a line of 300 letters ahead" own_console 0 "17 5" Enter \
    "$(printf 'x%.0s' $(seq 300))" Enter
scenario "in a console of its own, typing 17 x" own_console 1 "17 x" Enter
scenario "in a console of its own, typing Ctrl+Z and Enter" own_console 1 "" C-z Enter
scenario "in a console of its own, typing '17 ', Ctrl+Z and Enter" own_console 1 "17 " C-z Enter
scenario "standard output to a file, typing 17 5" output_to_a_file
scenario "standard error to a file, typing 17 0" errors_to_a_file
scenario "standard input from a file, in a console of its own" input_from_a_file
scenario "in a console shared by two processes, typing 17 5" shared_console
scenario "Ctrl+C while the program waits, on code page 850" ctrl_c

((failures == 0)) || fail "$failures of the $scenarios scenarios failed"
echo "console-check: all $scenarios scenarios passed"
