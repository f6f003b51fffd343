# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Debian's Orca as the screen reader check runs it, with Orca's own
# arguments:
#
#   /usr/bin/python3 web/run-orca.py --debug-file LOG [ORCA_ARGUMENT...]
#
# Two things differ from /usr/bin/orca. Its debug log is written a line at
# a time, so that the check reads each utterance as Orca speaks it. And
# another Orca of the same user does not stop it: the check's Orca has a
# display, a bus and a speech server of its own, so two checks run at once.

import runpy
import sys

ORCA = "/usr/bin/orca"

launcher = runpy.run_path(ORCA, run_name="orca_launcher")
names = launcher["main"].__globals__
names["open"] = lambda path, mode="r": open(path, mode, buffering=1, encoding="utf-8")
names["otherOrcas"] = lambda: []
sys.argv[0] = ORCA
sys.exit(launcher["main"]())
