# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Run by cpack once a package is made. A .deb is an ar archive of three
# members, and cpack gives each the mode that the umask left on its scratch
# copy, so a build under umask 002 would differ from one under 022. This
# writes the mode that dpkg-deb gives them, 0644, into each member's header.

if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(mode_field "${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode")
file(WRITE "${mode_field}" "100644  ")
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${deb}" deb_size)
  # After the 8-byte magic, each member is a 60-byte header, its data and a
  # padding byte if the data's size is odd. The header holds the name (16
  # bytes), time (12), owner (6), group (6), mode (8), size (10) and magic (2).
  set(header 8)
  while(header LESS deb_size)
    math(EXPR mode_at "${header} + 40")
    math(EXPR size_at "${header} + 48")
    file(READ "${deb}" member_size OFFSET ${size_at} LIMIT 10)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${deb}: no ar member header at byte ${header}")
    endif()
    execute_process(
      COMMAND dd "of=${deb}" bs=1 seek=${mode_at} conv=notrunc status=none
      INPUT_FILE "${mode_field}"
      COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
