# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# NEWS is the one record of releases, newest first. From it come the date
# that the manual page shows, the time stamp that the packages carry unless
# SOURCE_DATE_EPOCH says otherwise, and the Debian changelog; from LICENSE
# comes the Debian copyright file. Sets gettoni_release_date,
# gettoni_release_epoch and gettoni_copyright (the holders, as LICENSE names
# them), and writes debian/changelog and debian/copyright in the build tree.

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/NEWS" "${PROJECT_SOURCE_DIR}/LICENSE")

set(GETTONI_MAINTAINER "Gli sviluppatori di gettoni <gettoni@example.org>"
  CACHE STRING "Maintainer named in the Debian package")

# Days from 1970-01-01 to a date of the Gregorian calendar, counting years
# from March so that leap days fall last.
function(gettoni_days_since_1970 year month day result)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
    "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${result} ${days} PARENT_SCOPE)
endfunction()

# Each release is a heading line, a blank line and its indented items, and
# releases are separated by a blank line.
set(heading_pattern "^gettoni ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)\n\n")
file(READ "${PROJECT_SOURCE_DIR}/NEWS" news)
if(NOT news MATCHES "${heading_pattern}")
  message(FATAL_ERROR "NEWS must begin with a heading like 'gettoni 1.0.0 (2026-12-22)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR
    "the newest release in NEWS is ${CMAKE_MATCH_1}, but the project's version is ${PROJECT_VERSION}")
endif()

set(changelog "")
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
while(news MATCHES "${heading_pattern}")
  set(version ${CMAKE_MATCH_1})
  gettoni_days_since_1970(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} days)
  math(EXPR epoch "${days} * 86400")
  if(NOT DEFINED gettoni_release_epoch)
    set(gettoni_release_date "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
    set(gettoni_release_epoch ${epoch})
  endif()

  string(LENGTH "${CMAKE_MATCH_0}" heading_length)
  string(SUBSTRING "${news}" ${heading_length} -1 news)
  string(FIND "${news}" "\n\ngettoni " next)
  if(next EQUAL -1)
    set(items "${news}")
    set(news "")
  else()
    string(SUBSTRING "${news}" 0 ${next} items)
    math(EXPR next "${next} + 2")
    string(SUBSTRING "${news}" ${next} -1 news)
  endif()
  string(REGEX REPLACE "^\n+" "" items "${items}")
  string(REGEX REPLACE "\n+$" "" items "${items}")

  # string(TIMESTAMP) formats the time that SOURCE_DATE_EPOCH holds.
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP stamp "%a, %d %b %Y %H:%M:%S +0000" UTC)
  string(APPEND changelog "gettoni (${version}) unstable; urgency=medium\n\n${items}\n\n"
    " -- ${GETTONI_MAINTAINER}  ${stamp}\n\n")
endwhile()
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
string(REGEX REPLACE "\n+$" "\n" changelog "${changelog}")
file(WRITE "${PROJECT_BINARY_DIR}/debian/changelog" "${changelog}")

# Debian's machine-readable format: the licence's text under its name, each
# line indented by one blank and each empty line written as a full stop.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE has no copyright line followed by the licence's text")
endif()
set(gettoni_copyright "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
file(WRITE "${PROJECT_BINARY_DIR}/debian/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${PROJECT_NAME}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${gettoni_copyright}\n"
  "License: MIT\n"
  "\n"
  "License: MIT\n"
  " ${terms}\n")
