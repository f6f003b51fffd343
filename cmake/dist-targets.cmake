# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# `--target uninstall` removes what the last install from this build tree
# put in place. `--target dist` makes the source tarball that distributions
# build from, and `--target distcheck` makes it and checks that it builds,
# passes its tests, installs and uninstalls cleanly. The scripts they run
# are beside this file.

add_custom_target(uninstall
  COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt"
    "-DOWN_DIRECTORY=${CMAKE_INSTALL_DOCDIR}" -P "${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake"
  VERBATIM)
find_package(Git QUIET)
set(dist_name ${PROJECT_NAME}-${PROJECT_VERSION})
add_custom_target(dist
  COMMAND "${CMAKE_COMMAND}" "-DGIT=${GIT_EXECUTABLE}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "-DOUTPUT_DIR=${PROJECT_BINARY_DIR}" -DNAME=${dist_name}
    -P "${CMAKE_CURRENT_LIST_DIR}/dist.cmake"
  VERBATIM)
add_custom_target(distcheck
  COMMAND "${CMAKE_COMMAND}" "-DTARBALL=${PROJECT_BINARY_DIR}/${dist_name}.tar.gz"
    -DNAME=${dist_name} "-DWORK_DIR=${PROJECT_BINARY_DIR}/distcheck"
    "-DCTEST=${CMAKE_CTEST_COMMAND}" "-DOWN_DIRECTORY=${CMAKE_INSTALL_DOCDIR}"
    -P "${CMAKE_CURRENT_LIST_DIR}/distcheck.cmake"
  USES_TERMINAL
  VERBATIM)
add_dependencies(distcheck dist)
