#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The style and licence checks of the whole tree, which the style target
# runs: clang-format on every C and C++ file, clang-tidy on the program and
# the suite with BUILD_DIR's compile commands, shellcheck on every shell
# script, ESLint on every JavaScript file, installed in BUILD_DIR from
# checks/lint's lock file, and reuse on every file.
#
#   cmake --build --preset default --target style
source "$(dirname "$0")/library.sh"
set +e
build=$1
status=0 ran=0 skips=0
# A missing tool skips its own check alone, by the library's rule, and the
# others still run.
skipped() {
    local code=0
    (skip "$1 is missing (Debian package $2)") || code=$?
    [ "$code" = 77 ] || status=1
    skips=$((skips + 1))
}

# The files checked are those under version control, which only git knows:
# a tree of any other kind holds builds and downloads as well.
need git git
git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    fail "the style checks read the files that git tracks, and $PWD is not a git checkout"
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
if command -v clang-format >/dev/null; then
    echo "== clang-format"
    ran=$((ran + 1))
    clang-format --dry-run -Werror "${sources[@]}" || status=1
else
    skipped clang-format clang-format
fi
if command -v run-clang-tidy >/dev/null; then
    echo "== clang-tidy"
    ran=$((ran + 1))
    # Windows' code has no compile commands in this build.
    run-clang-tidy -quiet -p "$build" "$PWD/src/gettoni.cpp" "$PWD/tests/.*\\.cpp" >"$build/clang-tidy.log" 2>&1 ||
        { cat "$build/clang-tidy.log"; status=1; }
else
    skipped run-clang-tidy clang-tidy
fi
# Shell scripts, by their warnings and errors: the style notes flag the
# quoting that the checks mean, as a literal $ handed to another shell.
mapfile -t scripts < <(git ls-files '*.sh' .ci/run .ci/install)
if command -v shellcheck >/dev/null; then
    echo "== shellcheck"
    ran=$((ran + 1))
    shellcheck --severity=warning --external-sources --source-path=SCRIPTDIR --source-path=SCRIPTDIR/../checks \
        "${scripts[@]}" || status=1
else
    skipped shellcheck shellcheck
fi
# ESLint as the lock file pins it, installed afresh when the lock changes,
# with no package's install scripts run.
mapfile -t javascript < <(git ls-files '*.js' '*.mjs')
if ! command -v node >/dev/null; then
    skipped node nodejs
elif ! command -v npm >/dev/null; then
    skipped npm npm
else
    echo "== eslint"
    ran=$((ran + 1))
    lint=$build/lint
    mkdir -p "$lint"
    cp checks/lint/package.json checks/lint/package-lock.json checks/lint/eslint.config.mjs "$lint/"
    if ! [ "$lint/node_modules/.package-lock.json" -nt checks/lint/package-lock.json ]; then
        npm ci --ignore-scripts --no-audit --no-fund --prefix "$lint" >"$lint/npm.log" 2>&1 ||
            { cat "$lint/npm.log"; status=1; }
    fi
    node "$lint/node_modules/eslint/bin/eslint.js" --config "$lint/eslint.config.mjs" "${javascript[@]}" || status=1
fi
if command -v reuse >/dev/null; then
    echo "== reuse"
    ran=$((ran + 1))
    reuse lint || status=1
else
    skipped reuse reuse
fi
# What ran and what did not, as the last line, pass or fail.
summary="$ran of $((ran + skips)) checks ran, $skips skipped"
if [ $status != 0 ]; then
    echo "style: FAILED; $summary"
elif [ $skips = 0 ]; then
    echo "style: all $ran checks passed"
elif [ $ran = 0 ]; then
    echo "style: nothing was checked; $summary"
else
    echo "style: passed $ran of $((ran + skips)) checks, skipped $skips"
fi
exit $status
