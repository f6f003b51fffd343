# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Cross-compiles for Arm Linux with Debian's cross compilers, and runs what
# it builds under qemu-user with the cross compilers' libraries. Included by
# arm64.cmake and armhf.cmake, which name the target.

set(CMAKE_SYSTEM_NAME Linux)
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/find-tool.cmake")
gettoni_find_tool(CMAKE_CXX_COMPILER ${gettoni_triple}-g++ g++-${gettoni_triple})
gettoni_find_tool(CMAKE_STRIP ${gettoni_triple}-strip binutils-${gettoni_triple})
gettoni_find_tool(GETTONI_QEMU ${gettoni_qemu} qemu-user)
set(CMAKE_CROSSCOMPILING_EMULATOR "${GETTONI_QEMU};-L;/usr/${gettoni_triple}")

# A cross GCC given -fuse-ld=lld looks for <triple>-ld.lld, which Debian's
# lld does not install; the build points it at the directory of ld.lld.
find_program(GETTONI_LD_LLD ld.lld)

# Headers and libraries come from the cross compilers' tree, programs such
# as groff from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${gettoni_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
