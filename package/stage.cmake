# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Run by cpack once the files are staged and before they are packed.

file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS staged)
  # The Windows program is stripped when it is linked, which alone leaves
  # its header without a time stamp.
  if(path MATCHES "/bin/[^/]+$")
    # As Debian strips programs: no symbols, and neither the compilers'
    # version strings nor the notes section.
    execute_process(
      COMMAND "${CPACK_GETTONI_STRIP}" --remove-section=.comment --remove-section=.note "${path}"
      COMMAND_ERROR_IS_FATAL ANY)
  elseif(CPACK_GENERATOR STREQUAL "DEB" AND path MATCHES "/man/man[1-9]/[^/]+$|/changelog$")
    # Debian carries manual pages and changelogs gzip-compressed; without a
    # name or a time stamp in the header, the same text gives the same bytes.
    execute_process(COMMAND gzip -9 --no-name --force "${path}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
