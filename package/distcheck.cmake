# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Run by the distcheck target, after dist, as GNU's make distcheck checks a
# release: the tarball is unpacked into a read-only tree, with no Git
# repository to be found, configured and built out of that tree, tested,
# installed into a staging directory, where the installed program must
# answer, and uninstalled; no file of it, nor the project's own directory,
# may be left there.
#
#   cmake -DTARBALL=... -DNAME=gettoni-1.0.0 -DWORK_DIR=... -DGENERATOR=... \
#         -DCTEST=... -DOWN_DIRECTORY=share/doc/gettoni -P distcheck.cmake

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
# Git stops looking for a repository at the work directory, so a clone that
# holds the build tree cannot stand in for one the tarball lacks.
set(ENV{GIT_CEILING_DIRECTORIES} "${WORK_DIR}")

message(STATUS "distcheck: configuring and building out of the tree")
set(prefix /usr/local)
run("${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G "${GENERATOR}" -DCMAKE_BUILD_TYPE=Debug
  -DCMAKE_INSTALL_PREFIX=${prefix})
run("${CMAKE_COMMAND}" --build "${build}")

message(STATUS "distcheck: running every test")
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
run("${CTEST}" --test-dir "${build}" --parallel ${cores} --output-on-failure --no-tests=error)

message(STATUS "distcheck: installing into ${stage}")
set(ENV{DESTDIR} "${stage}")
run("${CMAKE_COMMAND}" --install "${build}")
set(program "${stage}${prefix}/bin/gettoni")
file(WRITE "${WORK_DIR}/17-5" "17 5\n")
execute_process(COMMAND "${program}" INPUT_FILE "${WORK_DIR}/17-5"
  OUTPUT_VARIABLE answer RESULT_VARIABLE status)
set(expected "Numero di gettoni e di ragazzi: Ad ogni ragazzo spettano 3 gettoni \ne ne avanzano 2\n")
if(NOT status EQUAL 0 OR NOT answer STREQUAL expected)
  message(FATAL_ERROR "distcheck: the installed gettoni answers 17 5 with status ${status}:\n${answer}")
endif()
message(STATUS "distcheck: the installed ${program} answers 17 5")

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

run(chmod -R u+w "${WORK_DIR}")
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "distcheck: ${TARBALL} is ready for distribution")
