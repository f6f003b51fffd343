# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The page, included by wasi/wasi.cmake: gettoni.html, one page that holds
# the module, made able to wait for typing without JSPI by wasm-opt
# --asyncify around its one waiting call, fd_read, with the page's script
# bundled by esbuild (web/page/build.mjs), and its checks in the browsers
# (checks.cmake). The npm packages come from web/package-lock.json,
# installed in the build tree with no package's install scripts run.

gettoni_find_tool(GETTONI_NPM npm npm)
gettoni_find_tool(GETTONI_WASM_OPT wasm-opt binaryen)
set(web "${PROJECT_SOURCE_DIR}/web")
set(web_tree "${PROJECT_BINARY_DIR}/web")
set(web_modules "${web_tree}/node_modules")
set(page "${web}/page")
# What the build makes: the module made able to wait without JSPI, the page
# and the site's folder.
set(page_module gettoni-asyncify.wasm)
set(page_module_with_asserts gettoni-asyncify-asserts.wasm)
set(site_folder sito)
# The notices of the C library that the module holds.
find_file(GETTONI_WASI_LIBC_COPYRIGHT copyright PATHS /usr/share/doc/wasi-libc NO_DEFAULT_PATH)
if(NOT GETTONI_WASI_LIBC_COPYRIGHT)
  message(FATAL_ERROR "wasi-libc's copyright file is missing (Debian package: wasi-libc)")
endif()
add_custom_command(OUTPUT "${web_modules}/.package-lock.json"
  COMMAND "${CMAKE_COMMAND}" -E copy "${web}/package.json" "${web}/package-lock.json" "${web_tree}"
  COMMAND "${GETTONI_NPM}" ci --ignore-scripts --no-audit --no-fund --prefix "${web_tree}"
  DEPENDS "${web}/package.json" "${web}/package-lock.json"
  VERBATIM)
# Only the functions that can be on the stack at a read are made able to
# wait (read-stack.mjs), by name, and the names are dropped after. The same
# module with asyncify's asserts traps at a read on a path left out; the
# suite runs both.
add_custom_command(OUTPUT read-stack.txt
  COMMAND "${GETTONI_NODE}" --no-warnings "${web}/read-stack.mjs" "$<TARGET_FILE:gettoni-named>" read-stack.txt
  DEPENDS gettoni-named "${web}/read-stack.mjs"
  VERBATIM)
foreach(module IN ITEMS ${page_module} ${page_module_with_asserts})
  set(asserts "")
  if(module STREQUAL "${page_module_with_asserts}")
    set(asserts --pass-arg=asyncify-asserts)
  endif()
  add_custom_command(OUTPUT ${module}
    COMMAND "${GETTONI_WASM_OPT}" --asyncify
      --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read
      "--pass-arg=asyncify-onlylist@@${PROJECT_BINARY_DIR}/read-stack.txt" ${asserts}
      -Oz --strip-debug --strip-producers "$<TARGET_FILE:gettoni-named>" -o ${module}
    DEPENDS gettoni-named read-stack.txt
    VERBATIM)
endforeach()
add_custom_command(OUTPUT gettoni.html
  COMMAND "${GETTONI_NODE}" "${page}/build.mjs" "${web_modules}" ${page_module}
    "${PROJECT_SOURCE_DIR}/src/gettoni.cpp" "${GETTONI_WASI_LIBC_COPYRIGHT}" gettoni.html
  DEPENDS "${web_modules}/.package-lock.json" ${page_module} src/gettoni.cpp
    "${page}/build.mjs" "${page}/index.html" "${page}/main.js" "${page}/wasi.mjs" "${page}/inflate.mjs"
    "${page}/field.mjs" "${page}/texts.mjs" "${page}/style.css" "${page}/policy.mjs"
  VERBATIM)
# The site: the same page, with what a school's static server needs to
# serve it as an app that works without the network (web/page/site.mjs).
set(site_files index.html manifest.webmanifest service-worker.js icon-192.png icon-512.png
  icon-maskable-512.png apple-touch-icon.png)
list(TRANSFORM site_files PREPEND "${PROJECT_BINARY_DIR}/${site_folder}/" OUTPUT_VARIABLE site_outputs)
add_custom_command(OUTPUT ${site_outputs}
  COMMAND "${GETTONI_NODE}" "${page}/site.mjs" gettoni.html ${PROJECT_VERSION} "${PROJECT_DESCRIPTION}"
    ${site_folder}
  DEPENDS gettoni.html "${page}/site.mjs" "${page}/icons.mjs" "${page}/service-worker.js" "${page}/policy.mjs"
  VERBATIM)
add_custom_target(page ALL DEPENDS gettoni.html ${site_outputs} ${page_module_with_asserts})
# The suite runs the module through the page's own layer too.
set_target_properties(page PROPERTIES GETTONI_MODULE "${PROJECT_BINARY_DIR}/${page_module}"
  GETTONI_MODULE_WITH_ASSERTS "${PROJECT_BINARY_DIR}/${page_module_with_asserts}")
if(BUILD_TESTING)
  add_test(NAME page.builds-from-any-folder COMMAND bash "${web}/check-build-anywhere.sh" "${GETTONI_NODE}"
    "${web_modules}" "${PROJECT_BINARY_DIR}/${page_module}" "${PROJECT_SOURCE_DIR}/src/gettoni.cpp"
    "${GETTONI_WASI_LIBC_COPYRIGHT}" "${PROJECT_BINARY_DIR}/gettoni.html")
  set_tests_properties(page.builds-from-any-folder PROPERTIES SKIP_RETURN_CODE 77)
  # The page unpacks the module that it holds as node's zlib packed it.
  add_test(NAME page.unpacks COMMAND "${GETTONI_NODE}" "${web}/inflate-check.mjs" "${PROJECT_BINARY_DIR}/${page_module}")
  set_tests_properties(page.unpacks PROPERTIES TIMEOUT 60)
endif()
install(FILES "${PROJECT_BINARY_DIR}/gettoni.html" DESTINATION . COMPONENT program)
install(FILES ${site_outputs} DESTINATION ${site_folder} COMPONENT program)
if(GETTONI_CHECK_PACKAGE)
  include("${CMAKE_CURRENT_LIST_DIR}/checks.cmake")
endif()
