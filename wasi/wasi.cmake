# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# What the WASI build needs beyond the dialogue: the room where the page
# keeps the stack while it waits for typing, the page that runs it in a
# browser (web/web.cmake), and the zip that carries the page, the module
# and the licence.

target_sources(gettoni PRIVATE wasi/asyncify-data.cpp)
target_link_options(gettoni PRIVATE -Wl,--export=gettoni_asyncify_data)

include(web/web.cmake)
configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
# The name that a user is told to run, whatever CMake built it.
add_test(NAME module.file-name COMMAND sh -c
  "[ -f gettoni.wasm ] || { echo 'expected the module gettoni.wasm, the build made' \"$1\"; exit 1; }"
  sh $<TARGET_FILE_NAME:gettoni> WORKING_DIRECTORY "$<TARGET_FILE_DIR:gettoni>")
install(TARGETS gettoni RUNTIME DESTINATION . COMPONENT program)
install(FILES "${PROJECT_BINARY_DIR}/LICENSE.txt" DESTINATION . COMPONENT documentation)
if(GETTONI_CHECK_PACKAGE)
  gettoni_check(zip.entries bash "${CMAKE_CURRENT_LIST_DIR}/check-zip.sh" "${gettoni_package}")
endif()
