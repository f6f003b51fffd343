# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The check of the web zip, included by package/checks.cmake: the page
# inside it, in headless Chromium.

gettoni_check(page.chromium bash "${CMAKE_CURRENT_LIST_DIR}/check-page.sh" "${gettoni_package}"
  "${PROJECT_BINARY_DIR}/web/node_modules" "${gettoni_suite_dir}/texts.sh" "${PROJECT_BINARY_DIR}")
