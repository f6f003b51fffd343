# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Read by cpack once for each generator it runs, with CPACK_GENERATOR naming
# that one.

# cpack stamps every file and archive with this time; by default it is the
# date of the newest release, never the time of the build.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_GETTONI_RELEASE_EPOCH}")
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
  # Without these cpack would make a package that names no dependencies.
  foreach(tool IN ITEMS dpkg-shlibdeps file)
    find_program(found_${tool} ${tool})
    if(NOT found_${tool})
      message(FATAL_ERROR "The Debian package needs ${tool} to work out its dependencies: "
        "install the Debian packages dpkg-dev and file.")
    endif()
  endforeach()
  # dpkg-shlibdeps reads the libraries of the package's architecture, which
  # dpkg installs only once it knows that architecture.
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE native
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND dpkg --print-foreign-architectures OUTPUT_VARIABLE foreign)
  string(REPLACE "\n" ";" foreign "${foreign}")
  list(FIND foreign "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}" known)
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE STREQUAL "${native}" AND known EQUAL -1)
    message(FATAL_ERROR "A package for ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} needs that "
      "architecture's C and C++ libraries, which dpkg-shlibdeps reads: as root, "
      "dpkg --add-architecture ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} && apt-get update && "
      "apt-get install libc6:${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} "
      "libstdc++6:${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} "
      "libgcc-s1:${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
  endif()
  set(components program debian)
else()
  set(components program documentation)
endif()

set(CPACK_INSTALL_CMAKE_PROJECTS "")
foreach(component IN LISTS components)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_GETTONI_BUILD_DIR}" gettoni ${component} /)
endforeach()
