#!/bin/sh
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Runs a WASI program under node as a native program runs, through a
# runner: run.mjs, with node's own WASI, or page-run.mjs, with the page's:
#
#   run.sh NODE RUNNER.mjs [RUNNER'S WORDS...] PROGRAM.wasm [ARGUMENT...]
#
# node opens /dev/null in place of a closed descriptor 0, 1 or 2, so this
# tells the runner which ones were closed, for the program to find them
# closed too. And node puts back the terminal state of its own standard
# input and output when it ends, aborting when the terminal has gone away
# meanwhile, so the program's input and output reach it as descriptors 3
# and 4 instead, where they are open.
closed=
for fd in 0 1 2; do
    { true 9>&"$fd"; } 2>/dev/null || closed="$closed$fd"
done
case $closed in *0*) ;; *) exec 3<&0 ;; esac
case $closed in *1*) ;; *) exec 4>&1 ;; esac
node=$1 runner=$2
shift 2
exec "$node" --no-warnings "$runner" "$closed" "$@" </dev/null >/dev/null
