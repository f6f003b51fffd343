# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Run by the dist target: makes the source tarball that distributions build
# from, gettoni-<version>.tar.gz, and its checksum in the format of
# sha256sum, in the build tree. It holds exactly the files under version
# control at the commit checked out, in one folder, and the same commit
# always gives the same bytes: git archive orders the entries, owns them by
# root and dates them at the commit; the modes are fixed here, whatever the
# user's tar.umask; gzip records no name and no time.
#
#   cmake -DGIT=... -DSOURCE_DIR=... -DOUTPUT_DIR=... -DNAME=gettoni-1.0.0 -P dist.cmake

if(NOT GIT)
  message(FATAL_ERROR "dist needs git, to list the files under version control: "
    "install the Debian package git")
endif()
execute_process(
  COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
  OUTPUT_VARIABLE changes
  RESULT_VARIABLE not_a_repository
  ERROR_QUIET)
if(not_a_repository)
  message(FATAL_ERROR "dist makes the tarball from the Git repository of the source, "
    "and ${SOURCE_DIR} is not in one")
endif()
if(changes)
  message(WARNING "The tarball holds the last commit; these changes are not in it:\n${changes}")
endif()

set(tarball "${OUTPUT_DIR}/${NAME}.tar.gz")
execute_process(
  COMMAND "${GIT}" -C "${SOURCE_DIR}" -c tar.umask=0022
    archive --format=tar "--prefix=${NAME}/" HEAD
  COMMAND gzip -9 --no-name
  OUTPUT_FILE "${tarball}"
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E sha256sum "${NAME}.tar.gz"
  WORKING_DIRECTORY "${OUTPUT_DIR}"
  OUTPUT_FILE "${tarball}.sha256"
  COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Made ${tarball} and ${NAME}.tar.gz.sha256")
