# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The checks of the page in the web zip, included by web/web.cmake: the
# page inside the zip in each browser engine that pupils have, in every
# mode it has; and the
# zip's site folder served over HTTP in each of them; and, in each, the
# check of those checks; and the page with a real screen reader, Orca, in
# every engine that declares Orca hears it, on AT-SPI. The engines and
# what each can do are listed by web/engines.mjs alone, which this asks.
function(gettoni_engines variable)
  execute_process(COMMAND "${GETTONI_NODE}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/engines.mjs" list ${ARGN}
    OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "web/engines.mjs could not list the engines ${ARGN}")
  endif()
  string(REGEX REPLACE "\n$" "" listed "${listed}")
  string(REPLACE "\n" ";" listed "${listed}")
  set(${variable} ${listed} PARENT_SCOPE)
endfunction()
file(GLOB adapters CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.mjs")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${adapters})
gettoni_engines(engines)
gettoni_engines(heard --can screen-reader)
foreach(engine IN LISTS engines)
  set(check bash "${CMAKE_CURRENT_LIST_DIR}/check-page.sh" ${engine} "${gettoni_package}"
    "${PROJECT_BINARY_DIR}/web/node_modules" "${gettoni_suite_dir}/texts.json" "${PROJECT_BINARY_DIR}")
  gettoni_check(page.${engine} ${check})
  gettoni_check(site.${engine} ${check} site)
  gettoni_check(harness.${engine} bash "${CMAKE_CURRENT_LIST_DIR}/check-harness.sh" ${engine} "${gettoni_package}"
    "${PROJECT_BINARY_DIR}/web/node_modules" "${gettoni_suite_dir}/texts.json")
endforeach()
foreach(engine IN LISTS heard)
  gettoni_check(screen-reader.${engine} bash "${CMAKE_CURRENT_LIST_DIR}/check-screen-reader.sh" ${engine}
    "${gettoni_package}" "${PROJECT_BINARY_DIR}/web/node_modules" "${gettoni_suite_dir}/texts.json"
    "${PROJECT_BINARY_DIR}")
endforeach()
