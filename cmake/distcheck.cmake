# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Run by the distcheck target, after dist, as GNU's make distcheck checks a
# release: the tarball is unpacked into a read-only tree, with no Git
# repository to be found, configured and built out of that tree with its own
# default preset, tested, installed into a staging directory, where the
# whole suite runs against the installed program, and uninstalled; no file
# of it, nor the project's own directory, may be left there, and no file may
# have been added to the unpacked tree.
#
#   cmake -DTARBALL=... -DNAME=gettoni-<version> -DWORK_DIR=... -DCTEST=... \
#         -DOWN_DIRECTORY=share/doc/gettoni -P distcheck.cmake

function(run)
  execute_process(COMMAND ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# A tree left read-only by an earlier check cannot be removed as it is.
if(EXISTS "${WORK_DIR}")
  run(chmod -R u+w "${WORK_DIR}")
  file(REMOVE_RECURSE "${WORK_DIR}")
endif()
set(source "${WORK_DIR}/${NAME}")
set(build "${WORK_DIR}/build")
set(stage "${WORK_DIR}/stage")
file(MAKE_DIRECTORY "${WORK_DIR}")

message(STATUS "distcheck: unpacking ${TARBALL} into a read-only tree")
run("${CMAKE_COMMAND}" -E chdir "${WORK_DIR}" "${CMAKE_COMMAND}" -E tar xzf "${TARBALL}")
run(chmod -R a-w "${source}")
# What the tree holds, to prove at the end that nothing wrote into it: root
# writes through the missing write bits.
file(GLOB_RECURSE unpacked LIST_DIRECTORIES true "${source}/*")
# Git stops looking for a repository at the work directory, so a clone that
# holds the build tree cannot stand in for one the tarball lacks.
set(ENV{GIT_CEILING_DIRECTORIES} "${WORK_DIR}")

message(STATUS "distcheck: configuring and building out of the tree")
set(prefix /usr/local)
run("${CMAKE_COMMAND}" -S "${source}" --preset default -B "${build}"
  -DCMAKE_INSTALL_PREFIX=${prefix})
run("${CMAKE_COMMAND}" --build "${build}")

message(STATUS "distcheck: running every test")
# Not with --preset: ctest then writes its log into the preset's own build
# folder, inside the read-only tree, which only root's write would get past.
run("${CTEST}" --test-dir "${build}" --output-on-failure --no-tests=error)

message(STATUS "distcheck: installing into ${stage}")
set(ENV{DESTDIR} "${stage}")
run("${CMAKE_COMMAND}" --install "${build}")
set(program "${stage}${prefix}/bin/gettoni")
message(STATUS "distcheck: the suite against the installed ${program}")
run("${CMAKE_COMMAND}" -E env "GETTONI_TEST_PROGRAM=${program}"
  "${build}/tests/gettoni_tests" --gtest_brief=1)

message(STATUS "distcheck: uninstalling")
run("${CMAKE_COMMAND}" --build "${build}" --target uninstall)
unset(ENV{DESTDIR})
file(GLOB_RECURSE left LIST_DIRECTORIES false "${stage}/*")
if(IS_DIRECTORY "${stage}${prefix}/${OWN_DIRECTORY}")
  list(APPEND left "${stage}${prefix}/${OWN_DIRECTORY}/")
endif()
if(left)
  list(JOIN left "\n  " left)
  message(FATAL_ERROR "distcheck: the uninstall left behind in ${stage}:\n  ${left}")
endif()
message(STATUS "distcheck: no file is left in ${stage}")

file(GLOB_RECURSE after LIST_DIRECTORIES true "${source}/*")
list(REMOVE_ITEM after ${unpacked})
if(after)
  list(JOIN after "\n  " after)
  message(FATAL_ERROR "distcheck: the build wrote into the unpacked tree ${source}:\n  ${after}")
endif()
message(STATUS "distcheck: nothing was written into ${source}")

run(chmod -R u+w "${WORK_DIR}")
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "distcheck: ${TARBALL} is ready for distribution")
