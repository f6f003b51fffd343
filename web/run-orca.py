# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Debian's Orca as the screen reader check runs it, with Orca's own
# arguments:
#
#   /usr/bin/python3 web/run-orca.py --debug-file LOG [ORCA_ARGUMENT...]
#
# Three things differ from /usr/bin/orca. Its debug log is written a line
# at a time, so that the check reads each utterance as Orca speaks it.
# Another Orca of the same user does not stop it: the check's Orca has a
# display and a bus of its own, so two checks run at once. And what Orca
# says goes to a speech server that makes no sound: the check reads Orca's
# words from its log, and speech-dispatcher, which Orca would talk to,
# crashed under load and left Orca waiting on it for good.

import runpy
import sys
import types

from orca import settings, speechserver

ORCA = "/usr/bin/orca"


class SilentSpeechServer(speechserver.SpeechServer):
    """Takes every utterance, as a speech server does, and says nothing."""

    @staticmethod
    def getFactoryName():
        return "silent"

    @staticmethod
    def getSpeechServers():
        return [SILENT]

    @staticmethod
    def getSpeechServer(info=None):
        return SILENT

    def getInfo(self):
        return ["silent", "silent"]

    def getVoiceFamilies(self):
        return []


SILENT = SilentSpeechServer()
factory = types.ModuleType("gettoni_silent_speech")
factory.SpeechServer = SilentSpeechServer
sys.modules[factory.__name__] = factory
settings.speechServerFactory = factory.__name__
settings.speechFactoryModules = [factory.__name__]

launcher = runpy.run_path(ORCA, run_name="orca_launcher")
names = launcher["main"].__globals__
names["open"] = lambda path, mode="r": open(path, mode, buffering=1, encoding="utf-8")
names["otherOrcas"] = lambda: []
sys.argv[0] = ORCA
sys.exit(launcher["main"]())
