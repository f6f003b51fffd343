#!/bin/sh
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Runs a WASI program under node as a native program runs:
#
#   run.sh NODE PROGRAM.wasm [ARGUMENT...]
#
# node opens /dev/null in place of a closed descriptor 0, 1 or 2, so this
# tells run.mjs which ones were closed, for the program to find them
# closed too. And node puts back the terminal state of its own standard
# input and output when it ends, aborting when the terminal has gone away
# meanwhile, so the program's input and output reach it as descriptors 3
# and 4 instead.
closed=
for fd in 0 1 2; do
    { true 9>&"$fd"; } 2>/dev/null || closed="$closed$fd"
done
case $closed in *0*) exec 3</dev/null ;; *) exec 3<&0 ;; esac
case $closed in *1*) exec 4</dev/null ;; *) exec 4>&1 ;; esac
node=$1
shift
exec "$node" --no-warnings "$(dirname "$0")/run.mjs" "$closed" "$@" </dev/null >/dev/null
