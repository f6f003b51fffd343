# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# What the WASI build needs beyond the dialogue: the space where the page
# keeps the stack while it waits for typing, the page that runs it in a
# browser (web/web.cmake), and the zip that carries the page, the module
# and the licence.

set(asyncify_data_export -Wl,--export=gettoni_asyncify_data)
target_sources(gettoni PRIVATE wasi/asyncify-data.cpp)
target_link_options(gettoni PRIVATE ${asyncify_data_export} -Wl,--strip-all)
# The same program with its functions' names, from which the page's module
# is made: wasm-opt --asyncify takes the functions that wait by name. Its
# link ends at -O0, or clang would run wasm-opt on it, which drops them.
add_executable(gettoni-named EXCLUDE_FROM_ALL src/gettoni.cpp wasi/asyncify-data.cpp)
target_link_libraries(gettoni-named PRIVATE gettoni_build_flags)
target_link_options(gettoni-named PRIVATE ${asyncify_data_export} -O0)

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
