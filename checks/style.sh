#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The style and licence checks of the whole tree, which the style target
# runs: clang-format on every C and C++ file, clang-tidy on the program and
# the suite with BUILD_DIR's compile commands, and reuse on every file.
#
#   cmake --build --preset default --target style
source "$(dirname "$0")/library.sh"
set +e
build=$1
status=0
# A missing tool skips its own check alone, by the library's rule, and the
# others still run.
skipped() {
    local code=0
    (skip "$1 is missing (Debian package $2)") || code=$?
    [ "$code" = 77 ] || status=1
}

mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h' 2>/dev/null || find src tests bench windows -name '*.[ch]*')
if command -v clang-format >/dev/null; then
    echo "== clang-format"
    clang-format --dry-run -Werror "${sources[@]}" || status=1
else
    skipped clang-format clang-format
fi
if command -v run-clang-tidy >/dev/null; then
    echo "== clang-tidy"
    # Windows' code has no compile commands in this build.
    run-clang-tidy -quiet -p "$build" "$PWD/src/gettoni.cpp" "$PWD/tests/.*\\.cpp" >"$build/clang-tidy.log" 2>&1 ||
        { cat "$build/clang-tidy.log"; status=1; }
else
    skipped run-clang-tidy clang-tidy
fi
if command -v reuse >/dev/null; then
    echo "== reuse"
    reuse lint || status=1
else
    skipped reuse reuse
fi
[ $status = 0 ] && echo "style: all checks passed"
exit $status
