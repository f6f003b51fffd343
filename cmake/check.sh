# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Sourced by the checks of the artefacts, which CTest runs after cpack. A
# check whose tool is missing exits 77, which CTest reports as skipped; under
# CI, which installs every tool, a missing one is a failure.

set -euo pipefail

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# need COMMAND PACKAGE: skips the check when COMMAND is missing.
need() {
    command -v "$1" >/dev/null 2>&1 && return 0
    if [ "${CI:-}" = true ]; then
        fail "$1 is missing, and CI installs every tool (Debian package $2)"
    fi
    echo "skipped: $1 is missing (Debian package $2)"
    exit 77
}

# need_file PATH HOW: skips the check when the artefact has not been made.
need_file() {
    [ -e "$1" ] && return 0
    [ "${CI:-}" != true ] || fail "there is no $1"
    echo "skipped: there is no $1 yet; $2"
    exit 77
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# run_suite SUITE_DIR PROGRAM: the whole suite, against PROGRAM.
run_suite() {
    echo "the suite against $2"
    GETTONI_TEST_PROGRAM=$2 "$1/gettoni_tests" --gtest_brief=1
}

# Whether a line of TEXT matches, with TEXT read whole first: grep -q stops
# at its match, and a tool still writing into the pipe would then fail.
has_line() { grep -q -- "$2" <<<"$1"; }
