# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The checks of the Debian package, included by CMakeLists.txt's table of
# includes when the build makes one and GETTONI_CHECK_PACKAGE is on.

foreach(check IN ITEMS contents lintian hardening suite)
  gettoni_check(deb.${check}
    bash "${CMAKE_CURRENT_LIST_DIR}/check-deb.sh" ${check} "${gettoni_package}"
    "${gettoni_suite_dir}" "${PROJECT_BINARY_DIR}/compile_commands.json")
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
