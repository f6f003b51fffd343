# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the package
# g++-mingw-w64-x86-64-win32), and runs what it builds under wine.
#
# The compiler comes in two thread models. The win32 one is used: the
# program has a single thread, and this model builds the C++ runtime on
# Windows' own primitives, where the posix one would link winpthreads into
# the program as well. Either needs no DLL beyond Windows' own once the
# runtime is linked statically.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw x86_64-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/find-tool.cmake")
gettoni_find_tool(CMAKE_CXX_COMPILER ${mingw}-g++-win32 g++-mingw-w64-x86-64-win32)
gettoni_find_tool(CMAKE_RC_COMPILER ${mingw}-windres binutils-mingw-w64-x86-64)

# Programs built here run under wine, with address space randomization off:
# now and then it puts something where wine must map Windows' shared data,
# and wine then fails to start ("failed to map the shared user data"), about
# once in a thousand starts on a busy machine. setarch comes with Linux.
# The suite starts one wineserver for all of them (tests/wine.sh).
gettoni_find_tool(GETTONI_WINE wine wine)
gettoni_find_tool(GETTONI_WINESERVER wineserver wine)
gettoni_find_tool(GETTONI_SETARCH setarch util-linux)
# wine 10.0 aborts as it starts ("free(): invalid pointer") whenever TMPDIR
# is set, so it runs without.
set(CMAKE_CROSSCOMPILING_EMULATOR "env;-u;TMPDIR;${GETTONI_SETARCH};-R;${GETTONI_WINE}")

# Headers and libraries come from the MinGW-w64 tree, programs such as groff
# from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
