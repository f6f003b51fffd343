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
# emulator needs a server started first. Windows writes CR and LF; there and
# in WASI, a write to a pipe whose reader has gone fails, where POSIX raises
# SIGPIPE.
if(gettoni_target STREQUAL "windows")
  set(line_end CRLF)
else()
  set(line_end LF)
endif()
if(gettoni_target MATCHES "^(windows|wasi)$")
  set(pipe_signal OFF)
else()
  set(pipe_signal ON)
endif()
# For WASI, the rows that a page can show run through the page's own WASI
# layer too, web/page/wasi.mjs (wasi/page-run.mjs), with the module that
# the page holds: in the fallback that browsers without JSPI take, and with
# JSPI where this node has it, as the page itself asks.
set(page_launcher "")
set(page_modes "")
set(page_program "")
set(page_program_with_asserts "")
if(gettoni_target STREQUAL "wasi")
  set(page_launcher sh "${PROJECT_SOURCE_DIR}/wasi/run.sh" "${GETTONI_NODE}" "${PROJECT_SOURCE_DIR}/wasi/page-run.mjs")
  set(page_modes fallback)
  execute_process(COMMAND "${GETTONI_NODE}" -e
      "import(require('url').pathToFileURL(process.argv[1])).then((m) => process.exit(m.hasJspi() ? 0 : 1))"
      "${PROJECT_SOURCE_DIR}/web/page/wasi.mjs"
    RESULT_VARIABLE jspi_probe_status OUTPUT_QUIET ERROR_QUIET)
  if(jspi_probe_status EQUAL 0)
    list(APPEND page_modes JSPI)
  endif()
  set(page_program "$<TARGET_PROPERTY:page,GETTONI_MODULE>")
  set(page_program_with_asserts "$<TARGET_PROPERTY:page,GETTONI_MODULE_WITH_ASSERTS>")
endif()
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
