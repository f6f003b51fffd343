# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The checks of the package that this build makes. They carry the label
# "package" and run after cpack, as the last step of the preset's workflow;
# BUILDING.md lists them with the commands that run each.

option(GETTONI_CHECK_PACKAGE "Define the checks of the package that cpack makes" OFF)
if(NOT GETTONI_CHECK_PACKAGE)
  return()
endif()

set(checks "")
macro(gettoni_check name)
  add_test(NAME ${name} COMMAND ${ARGN})
  list(APPEND checks ${name})
endmacro()

if(gettoni_package_generator STREQUAL "DEB")
  foreach(check IN ITEMS contents lintian hardening suite)
    gettoni_check(deb.${check}
      bash "${CMAKE_CURRENT_LIST_DIR}/check-deb.sh" ${check} "${gettoni_package}"
      "${gettoni_suite_dir}")
  endforeach()
  # A package for another architecture is installed on a system of that
  # architecture. The install rules and the source tarball are the same for
  # every architecture, so this machine's own build checks them.
  if(CMAKE_CROSSCOMPILING)
    gettoni_check(deb.installed bash "${CMAKE_CURRENT_LIST_DIR}/check-deb.sh" installed
      "${gettoni_package}" "${gettoni_suite_dir}" "${GETTONI_QEMU}")
  else()
    foreach(check IN ITEMS contract manual-page)
      gettoni_check(install.${check} bash "${CMAKE_CURRENT_LIST_DIR}/check-install.sh" ${check}
        "${PROJECT_BINARY_DIR}" "${gettoni_suite_dir}")
    endforeach()
    gettoni_check(dist.distcheck "${CMAKE_COMMAND}" --build "${PROJECT_BINARY_DIR}" --target distcheck)
    # Both run the build tool in this tree, which takes one at a time.
    set_tests_properties(install.contract dist.distcheck PROPERTIES RESOURCE_LOCK build_tree)
  endif()
elseif(gettoni_package_generator STREQUAL "TGZ")
  include(portable/checks.cmake)
elseif(WIN32)
  include(windows/checks.cmake)
else()
  include(web/checks.cmake)
endif()
set_tests_properties(${checks} PROPERTIES LABELS package SKIP_RETURN_CODE 77)
