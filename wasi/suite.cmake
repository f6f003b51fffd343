# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# What the suite (cmake/suite.cmake) needs to know of the WASI build. A
# write to a pipe whose reader has gone fails, where POSIX raises SIGPIPE.
# The rows that a page can show run through the page's own WASI layer too,
# web/page/wasi.mjs (page-run.mjs), with the module that the page holds
# (web/web.cmake): in the fallback that browsers without JSPI take, with
# JSPI where this node has it, as the page itself asks, and in the fallback
# once more with the same module built with asyncify's asserts.

set(pipe_signal OFF)
set(page_launcher sh "${CMAKE_CURRENT_LIST_DIR}/run.sh" "${GETTONI_NODE}" "${CMAKE_CURRENT_LIST_DIR}/page-run.mjs")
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
