# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# `cpack` in a build tree makes the package that the build is for: a Debian
# package from the release build, an archive from the portable build, a zip
# from the Windows build and another from the WASI build. All are
# reproducible: their files, modes and time stamps depend on the source
# alone. Sets gettoni_package, the package's path, and gettoni_check, the
# command that declares one of its checks.

set(generators debian=DEB portable=TGZ windows=ZIP wasi=ZIP)
list(FILTER generators INCLUDE REGEX "^${gettoni_target}=")
string(REGEX REPLACE ".*=" "" CPACK_GENERATOR "${generators}")
set(CPACK_PACKAGE_CONTACT "${GETTONI_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Chiede quanti sono i gettoni e quanti i ragazzi, divide i gettoni in parti
uguali con l'aritmetica dei numeri interi e scrive quanti gettoni spettano a
ogni ragazzo e quanti ne avanzano.")
string(TOLOWER "${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}"
  CPACK_PACKAGE_FILE_NAME)
# Directories made while staging would otherwise follow the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian's name for the architecture the program is built for; a toolchain
# for another one sets it.
set(deb_architectures x86_64=amd64 aarch64=arm64 armhf=armhf i686=i386)
set(GETTONI_DEB_ARCHITECTURE "" CACHE STRING "Debian's name for the target architecture")
if(NOT GETTONI_DEB_ARCHITECTURE)
  foreach(pair IN LISTS deb_architectures)
    if(pair MATCHES "^${CMAKE_SYSTEM_PROCESSOR}=(.*)")
      set(GETTONI_DEB_ARCHITECTURE ${CMAKE_MATCH_1})
    endif()
  endforeach()
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${GETTONI_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME
  ${PROJECT_NAME}_${PROJECT_VERSION}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Handed on to the scripts below, which cpack runs.
set(CPACK_GETTONI_BUILD_DIR "${PROJECT_BINARY_DIR}")
set(CPACK_GETTONI_RELEASE_EPOCH "${gettoni_release_epoch}")
set(CPACK_GETTONI_STRIP "${CMAKE_STRIP}")
if(CPACK_GENERATOR STREQUAL "ZIP")
  find_program(GETTONI_ZIP zip)
  if(NOT GETTONI_ZIP)
    message(WARNING "zip is missing, so cpack cannot make the zip (Debian package: zip)")
  endif()
  set(CPACK_GETTONI_ZIP "${GETTONI_ZIP}")
endif()
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/generator.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/stage.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/deb-member-modes.cmake"
  "${CMAKE_CURRENT_LIST_DIR}/archives.cmake" "${CMAKE_CURRENT_LIST_DIR}/checksums.cmake")
# The package's path, for its checks; include(CPack) reuses its variables.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(gettoni_package "${PROJECT_BINARY_DIR}/${CPACK_DEBIAN_FILE_NAME}")
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(gettoni_package "${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.tar.gz")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(gettoni_package "${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.zip")
endif()
include(CPack)

# The checks of the package: each target's folder declares its own, with
# gettoni_check, when this is on. They carry the label "package" and run
# after cpack, as the last step of the preset's workflow; BUILDING.md lists
# them with the commands that run each. They need the suite.
include(CMakeDependentOption)
cmake_dependent_option(GETTONI_CHECK_PACKAGE "Define the checks of the package that cpack makes"
  OFF BUILD_TESTING OFF)
macro(gettoni_check name)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS package SKIP_RETURN_CODE 77)
endmacro()
if(GETTONI_CHECK_PACKAGE)
  gettoni_check(package.checksums sh "${CMAKE_CURRENT_LIST_DIR}/check-sums.sh" "${gettoni_package}")
endif()
