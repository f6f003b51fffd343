# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The suite, included by CMakeLists.txt when BUILD_TESTING is on. Sets
# gettoni_suite_dir, the folder of the suite's tests and of the texts.sh and
# texts.json that the check scripts read.

if(NOT CMAKE_CROSSCOMPILING)
  add_subdirectory(tests)
  set(gettoni_suite_dir "${PROJECT_BINARY_DIR}/tests")
  return()
endif()

# The suite runs on this machine and starts the program through the
# toolchain's emulator, wine for Windows. It is built with this machine's
# own compiler, from the same source in a build of its own, and its tests
# join this build's: `ctest` here runs them. The toolchain says whether its
# emulator needs a server started first. What differs by target is said in
# the target's folder, in a suite.cmake of its own where it has one: the line
# end that the program writes, whether a write to a pipe whose reader has
# gone raises SIGPIPE, as POSIX does, and the rows that run through the
# page's own layer.
set(line_end LF)
set(pipe_signal ON)
set(page_launcher "")
set(page_modes "")
set(page_program "")
set(page_program_with_asserts "")
include("${PROJECT_SOURCE_DIR}/${gettoni_target}/suite.cmake" OPTIONAL)
include(ExternalProject)
ExternalProject_Add(suite
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${PROJECT_BINARY_DIR}/suite"
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    "-DGETTONI_TEST_PROGRAM=$<TARGET_FILE:gettoni>"
    -DGETTONI_TEST_LINE_END=${line_end}
    -DGETTONI_TEST_PIPE_SIGNAL=${pipe_signal}
    "-DGETTONI_TEST_WINESERVER=${GETTONI_WINESERVER}"
    "-DGETTONI_TEST_PAGE_PROGRAM=${page_program}"
    "-DGETTONI_TEST_PAGE_PROGRAM_WITH_ASSERTS=${page_program_with_asserts}"
  # Lists, which the command line would split.
  CMAKE_CACHE_ARGS "-DGETTONI_TEST_LAUNCHER:STRING=${CMAKE_CROSSCOMPILING_EMULATOR}"
    "-DGETTONI_TEST_PAGE_LAUNCHER:STRING=${page_launcher}"
    "-DGETTONI_TEST_PAGE_MODES:STRING=${page_modes}"
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
add_dependencies(suite gettoni)
set_property(DIRECTORY APPEND PROPERTY
  TEST_INCLUDE_FILES "${PROJECT_BINARY_DIR}/suite/tests/CTestTestfile.cmake")
set(gettoni_suite_dir "${PROJECT_BINARY_DIR}/suite/tests")
