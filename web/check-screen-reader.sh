#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Runs the page inside the zip in one browser engine with a real screen
# reader, Orca, and judges what it says (screen-reader.mjs):
#
#   web/check-screen-reader.sh chromium|firefox ZIP NODE_MODULES TEXTS_JSON LOG_DIR
#
# and leaves Orca's debug log in LOG_DIR, as orca-ENGINE.log, to be read
# when a rule fails.
# Everything it talks through is the check's own, and stops with it: an
# Xvfb, a D-Bus session bus, the AT-SPI bus, and Orca, with its debug log
# and a speech server that makes no sound (run-orca.py).
source "$(dirname "$0")/../checks/library.sh"
engine=$1 zip=$2 modules=$3 texts=$4 logs=$5
need_file "$zip" "cmake --workflow --preset wasi makes it"
need unzip unzip
need node nodejs
need xdotool xdotool
need dbus-daemon dbus-daemon
need gdbus libglib2.0-bin
need_file /usr/bin/orca "Debian package orca"
need_file /usr/libexec/at-spi-bus-launcher "Debian package at-spi2-core"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "pyatspi is missing (Debian package python3-pyatspi)"
unzip -q -j "$zip" '*/gettoni.html' -d "$scratch"
own_display

# Each tool finds the others through these, all inside the scratch folder.
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/run
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# started LOG COMMAND...: starts COMMAND in the background, as the leader
# of a process group of its own, with its output in LOG; the group, with
# whatever COMMAND has started in it, is killed when the check ends.
started() {
    local log=$1
    shift
    setsid "$@" >"$log" 2>&1 &
    at_exit "kill -KILL -- -$! 2>/dev/null || true"
}

mkfifo "$scratch/bus"
setsid dbus-daemon --session --nofork --print-address=3 3>"$scratch/bus" >"$scratch/dbus.log" 2>&1 &
at_exit "kill -KILL -- -$! 2>/dev/null || true"
read -r DBUS_SESSION_BUS_ADDRESS <"$scratch/bus" || fail "dbus-daemon could not start: $(cat "$scratch/dbus.log")"
export DBUS_SESSION_BUS_ADDRESS
started "$scratch/at-spi.log" /usr/libexec/at-spi-bus-launcher --launch-immediately
gdbus wait --session --timeout 120 org.a11y.Bus || fail "the AT-SPI bus did not start: $(cat "$scratch/at-spi.log")"

export GNOME_ACCESSIBILITY=1
: >"$scratch/orca.log"
at_exit "cp '$scratch/orca.log' '$logs/orca-$engine.log' || true"

started "$scratch/orca.out" /usr/bin/python3 "$(dirname "$0")/run-orca.py" --debug-file "$scratch/orca.log" \
    --user-prefs "$scratch/orca"
until grep -q "SPEECH OUTPUT: 'Screen reader on" "$scratch/orca.log"; do
    kill -0 "$!" 2>/dev/null || fail "Orca could not start: $(cat "$scratch/orca.out")"
    sleep 0.1
done
# A browser that is missing skips the check (77), as it says.
code=0
node "$(dirname "$0")/screen-reader.mjs" "$engine" "$modules" "$scratch/gettoni.html" "$texts" "$scratch/orca.log" || code=$?
[ "$code" = 0 ] || [ "$code" = 77 ] || { echo "Orca's own output:"; cat "$scratch/orca.out"; }
exit "$code"
