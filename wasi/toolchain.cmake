# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Compiles for WebAssembly with WASI, with Debian's clang, wasi-libc and
# libc++ for wasm32 (whose major version must be clang's), and runs what it
# builds under node's WASI (run.sh). CMake 3.25 knows no WASI platform;
# Platform/WASI.cmake beside this file is the little it needs.

set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
# CMake 3.31 has a WASI platform of its own, which it takes before this one
# and which names no suffix; an override is read after either.
set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_DIR}/Platform/WASI.cmake")

include("${CMAKE_CURRENT_LIST_DIR}/../cmake/find-tool.cmake")
gettoni_find_tool(CMAKE_CXX_COMPILER clang++ clang)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# WASI's libc++ has no exception runtime, and the program throws nothing.
set(CMAKE_CXX_FLAGS_INIT -fno-exceptions)

gettoni_find_tool(GETTONI_NODE node nodejs)
set(CMAKE_CROSSCOMPILING_EMULATOR
  "sh;${CMAKE_CURRENT_LIST_DIR}/run.sh;${GETTONI_NODE};${CMAKE_CURRENT_LIST_DIR}/run.mjs")
