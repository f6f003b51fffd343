# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Run by cpack once an archive is made. cpack packs the staged files in the
# order that the file system lists them and records who owns them, so its
# bytes would depend on the file system and on the user who builds. The
# staged folder is packed again here: names in a fixed order; every entry
# owned by root, or, in a zip, which needs no owner, by no one; every time
# stamp the package's own; modes as the install set them, directories 0755;
# and gzip without a name or a time stamp.

set(time_stamp "$ENV{SOURCE_DATE_EPOCH}")
if(CPACK_GENERATOR STREQUAL "TGZ")
  execute_process(
    COMMAND tar --create --format=gnu --sort=name --owner=root:0 --group=root:0
      --mtime=@${time_stamp} --mode=u+rwX,go=rX
      --directory "${CPACK_TOPLEVEL_DIRECTORY}" "${CPACK_PACKAGE_FILE_NAME}"
    COMMAND gzip -9 --no-name
    OUTPUT_FILE "${CPACK_PACKAGE_FILES}"
    COMMAND_ERROR_IS_FATAL ANY)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  if(NOT CPACK_GETTONI_ZIP)
    message(FATAL_ERROR "zip is missing, so the zip cannot be made (Debian package: zip)")
  endif()
  file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}"
    "${CPACK_TEMPORARY_DIRECTORY}/*")
  list(SORT entries)
  # A zip keeps each time as a local date, so it is written in UTC; -X
  # leaves out the owner and the extra time fields of Info-ZIP.
  execute_process(
    COMMAND touch --no-dereference --date=@${time_stamp} ${entries}
    WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}"
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${CPACK_PACKAGE_FILES}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC "${CPACK_GETTONI_ZIP}" --quiet -9 -X "${CPACK_PACKAGE_FILES}" ${entries}
    WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}"
    COMMAND_ERROR_IS_FATAL ANY)
endif()
