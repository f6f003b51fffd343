# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The checks of the portable archive, included by portable/portable.cmake.

set(checks_of_archive contents layout suite)
# The start-up order is a trace of this machine's program under valgrind,
# and the README's commands are for this machine's archive.
if(NOT CMAKE_CROSSCOMPILING)
  list(APPEND checks_of_archive startup-order readme)
endif()
if(GETTONI_STATIC_PIE)
  set(position pie)
else()
  set(position no-pie)
endif()
if(linker_lld)
  set(linker lld)
else()
  set(linker no-lld)
endif()
foreach(check IN LISTS checks_of_archive)
  gettoni_check(archive.${check} bash "${CMAKE_CURRENT_LIST_DIR}/check-portable.sh" ${check}
    "${gettoni_package}" "$<TARGET_FILE:gettoni>" "${gettoni_suite_dir}" ${position} ${linker}
    "${startup_order}")
endforeach()
