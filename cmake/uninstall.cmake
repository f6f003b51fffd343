# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Run by the uninstall target: removes every file that the last
# `cmake --install` from this build tree put in place, as its
# install_manifest.txt lists them, and then the project's own directory for
# documents once it is empty. The manifest leaves DESTDIR out, so an install
# into a staging directory is uninstalled with the same DESTDIR. Nothing else
# goes: no file that the install did not put there, and no directory that
# other programs share, such as bin or share/man/man1.
#
#   cmake -DMANIFEST=.../install_manifest.txt -DOWN_DIRECTORY=share/doc/gettoni -P uninstall.cmake

if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing was installed from this build tree, so nothing is uninstalled: "
    "there is no ${MANIFEST}, which cmake --install writes")
endif()

file(STRINGS "${MANIFEST}" installed)
list(TRANSFORM installed PREPEND "$ENV{DESTDIR}")
set(own_directories "")
set(removed 0)
foreach(path IN LISTS installed)
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    file(REMOVE "${path}")
    message(STATUS "Removed ${path}")
    math(EXPR removed "${removed} + 1")
  else()
    message(STATUS "Already gone: ${path}")
  endif()
  get_filename_component(directory "${path}" DIRECTORY)
  if(directory MATCHES "/${OWN_DIRECTORY}$")
    list(APPEND own_directories "${directory}")
  endif()
endforeach()

if(removed EQUAL 0)
  message(FATAL_ERROR "None of the files that the last install from this build tree put in "
    "place is there. If it went into a staging directory, set DESTDIR to it again.")
endif()

list(REMOVE_DUPLICATES own_directories)
foreach(directory IN LISTS own_directories)
  file(GLOB left LIST_DIRECTORIES true "${directory}/*" "${directory}/.*")
  if(IS_DIRECTORY "${directory}" AND NOT left)
    file(REMOVE_RECURSE "${directory}")
    message(STATUS "Removed ${directory}/")
  endif()
endforeach()

# What it listed is gone, so another uninstall has nothing to go by.
file(REMOVE "${MANIFEST}")
