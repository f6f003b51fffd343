#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Prints the start-up order of the portable program: every function and
# every piece of data that one run on '17 5' touches, by its symbol, in the
# order the run first touches it. lld, given it as --symbol-ordering-file,
# puts them side by side at the start of their sections, so that start-up
# reads and writes few pages. The portable build links with the copy for
# its glibc, portable/startup-glibc-VERSION.order; CI runs this on that
# build and compares.
#
#   portable/startup-order.sh build/portable/gettoni > portable/startup-glibc-2.41.order
#
# The program must keep its symbols, as the build leaves it. The trace comes
# from valgrind's lackey, which logs the address of every instruction and of
# every load and store; each is matched to the symbol that holds it.
set -euo pipefail

program=$1
for tool in valgrind:valgrind readelf:binutils; do
    command -v "${tool%%:*}" >/dev/null || {
        echo "startup-order.sh: ${tool%%:*} is missing; install the Debian package ${tool#*:}" >&2
        exit 1
    }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '17 5\n' >"$work/input"
# The environment is empty, as what start-up touches must not depend on it.
env -i valgrind --tool=lackey --trace-mem=yes --log-file="$work/trace" "$program" \
    <"$work/input" >/dev/null

# The first instruction that runs is the entry point, which tells where the
# program was loaded.
entry=$(readelf -h "$program" | awk '/Entry point address/ { print $4 }')
# The functions and data of the symbol table, by address; thread-local
# symbols stand at offsets of their own, not at addresses, and are left out.
readelf --syms --wide "$program" |
    awk '/^Symbol table / { in_symtab = /\.symtab/ }
        in_symtab && ($4 == "FUNC" || $4 == "OBJECT") && $3 != 0 { print $2, $3, $8 }' |
    LC_ALL=C sort |
    awk -v entry="$entry" -v trace="$work/trace" '
    function value(hex,   i, v) {
        hex = tolower(hex)
        sub(/^0x/, "", hex)
        v = 0
        for (i = 1; i <= length(hex); i++) {
            v = v * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1
        }
        return v
    }
    # Address, size (in decimal, or in hex when large) and name.
    {
        start[n] = value($1)
        end[n] = start[n] + ($2 ~ /^0x/ ? value($2) : $2)
        name[n++] = $3
    }
    END {
        base = ""
        while ((getline line < trace) > 0) {
            if (!sub(/^ ?[ILSM] +/, "", line)) {
                continue
            }
            split(line, field, ",")
            address = value(field[1])
            if (base == "") {
                base = address - value(entry)
            }
            address -= base
            # The last symbol that starts at or before the address.
            low = 0
            high = n - 1
            found = -1
            while (low <= high) {
                middle = int((low + high) / 2)
                if (start[middle] <= address) {
                    found = middle
                    low = middle + 1
                } else {
                    high = middle - 1
                }
            }
            if (found >= 0 && address < end[found] && !(name[found] in printed)) {
                printed[name[found]] = 1
                print name[found]
            }
        }
    }'
