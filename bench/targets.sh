# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The benchmark's targets, each once: bench/run.sh and bench/page.sh print
# their figures against them, and bench/check.sh holds the portable
# program's repeatable figures to them in CI, with one bound of its own
# where it differs: instructions per byte, whose bound leaves room for the
# figure's second decimal (13.01 here). Plain name=value lines, which the
# shell sources; bench/page.sh hands the page's to page.mjs and paste.mjs.
# shellcheck shell=bash disable=SC2034 # read by the scripts that source it

# The portable program.
instructions_target=125000
per_byte_target=13
per_byte_bound=14
peak_kib_target=896
flat_within_kib=64
cpu_ratio_target=0.75

# The page, against a blank page.
page_time_ratio_target=2
page_raw_bytes_target=450000
page_gzipped_bytes_target=80000

# The page's answer to a paste of many lines (paste.mjs).
paste_answer_ms_target=2000
paste_longest_task_ms_target=200
