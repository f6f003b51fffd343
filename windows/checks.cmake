# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The checks of the zip, included by windows/windows.cmake: what it holds,
# and the program inside it, on its own and on a console under wine.

foreach(check IN ITEMS entries imports hardening time-stamp)
  gettoni_check(zip.${check} bash "${CMAKE_CURRENT_LIST_DIR}/check-zip.sh" ${check} "${gettoni_package}")
endforeach()
gettoni_check(zip.console bash "${CMAKE_CURRENT_LIST_DIR}/console-check.sh" "${gettoni_package}"
  "$<TARGET_FILE_DIR:codepage>" "${gettoni_suite_dir}/texts.sh")
