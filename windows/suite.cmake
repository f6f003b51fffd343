# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# What the suite (cmake/suite.cmake) needs to know of the Windows build:
# the program writes CR and LF, and a write to a pipe whose reader has gone
# fails, where POSIX raises SIGPIPE.

set(line_end CRLF)
set(pipe_signal OFF)
