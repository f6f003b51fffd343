#!/bin/sh
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Starts and stops the wineserver that the tests of a Windows program share,
# in the prefix that WINEPREFIX names:
#
#   wine.sh start WINESERVER LAUNCHER...
#   wine.sh stop WINESERVER
#
# The console check stops its own server with the same stop.
#
# The server, and the processes that wine starts with a new prefix, outlive
# this script; ctest waits until every copy of a test's output is closed, so
# they get a log file instead.
set -eu
# wine 10.0 aborts as it starts ("free(): invalid pointer") whenever TMPDIR
# is set, so wine and its server run without it, as the toolchain's
# emulator does, and keep the server's folder in /tmp.
unset TMPDIR

case $1 in
start)
    server=$2
    shift 2
    mkdir -p "$WINEPREFIX"
    "$server" -k 2>/dev/null || true
    if ! { "$server" -p && "$@" wineboot --init; } </dev/null >"$WINEPREFIX.log" 2>&1; then
        cat "$WINEPREFIX.log" >&2
        exit 1
    fi
    ;;
stop)
    # A server that has ended by itself is stopped already.
    "$2" -k 2>/dev/null || true
    # wine keeps the server's socket in a folder of its own in /tmp, which
    # holds one named for the prefix's device and inode, and leaves it.
    server=$(stat -c '%D %i' "$WINEPREFIX")
    server=$(printf 'server-%s-%x' "${server% *}" "${server#* }")
    for folder in /tmp/wine-*/"$server"; do
        if [ -d "$folder" ]; then rm -rf "${folder%/*}"; fi
    done
    ;;
esac
