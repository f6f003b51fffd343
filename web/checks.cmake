# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The checks of the page in the web zip, included by web/web.cmake: the
# page inside the zip in the three browser engines that pupils have,
# Chromium's, Firefox's and WebKit's, each in every mode it has; and the
# zip's site folder served over HTTP in each of them; and, in each, the
# check of those checks; and the page with a real screen reader, Orca, in
# Chromium and in Firefox ESR, where Orca hears a page on Linux.
foreach(engine IN ITEMS chromium firefox webkit)
  set(check bash "${CMAKE_CURRENT_LIST_DIR}/check-page.sh" ${engine} "${gettoni_package}"
    "${PROJECT_BINARY_DIR}/web/node_modules" "${gettoni_suite_dir}/texts.json" "${PROJECT_BINARY_DIR}")
  gettoni_check(page.${engine} ${check})
  gettoni_check(site.${engine} ${check} site)
  gettoni_check(harness.${engine} bash "${CMAKE_CURRENT_LIST_DIR}/check-harness.sh" ${engine} "${gettoni_package}"
    "${PROJECT_BINARY_DIR}/web/node_modules" "${gettoni_suite_dir}/texts.json")
endforeach()
foreach(engine IN ITEMS chromium firefox)
  gettoni_check(screen-reader.${engine} bash "${CMAKE_CURRENT_LIST_DIR}/check-screen-reader.sh" ${engine}
    "${gettoni_package}" "${PROJECT_BINARY_DIR}/web/node_modules" "${gettoni_suite_dir}/texts.json"
    "${PROJECT_BINARY_DIR}")
endforeach()
