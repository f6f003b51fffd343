# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The portable program's link, included by CMakeLists.txt's table of
# includes for the portable target, after Linux's install rules: a static PIE
# where the C library can link one, with its relative relocations packed,
# and with lld the start-up layout of an order beside this file. The
# checks of its archive are in checks.cmake.

check_linker_flag(CXX -static-pie GETTONI_STATIC_PIE)
if(GETTONI_STATIC_PIE)
  # CMake's own PIE link flag, -pie, would make the program dynamic again.
  set_property(TARGET gettoni_build_flags PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE)
  target_compile_options(gettoni_build_flags INTERFACE -fPIE)
  target_link_options(gettoni_build_flags INTERFACE -static-pie)
else()
  # Debian's armhf C library, for one, has no start file for a static PIE.
  message(STATUS "The C library cannot link a static PIE, so the portable program is "
    "static without PIE, and loaded at a fixed address")
  set_property(TARGET gettoni_build_flags PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE OFF)
  target_link_options(gettoni_build_flags INTERFACE -static)
endif()

# lld lays out what start-up touches side by side, in the order of
# portable/startup-glibc-*.order (BUILDING.md, "The start-up layout"). lld 14 only
# warns at GNU ld's spelling of packed relocations, and leaves them unpacked.
set(use_lld -fuse-ld=lld)
if(GETTONI_LD_LLD)
  # A cross toolchain's GCC needs to be told where ld.lld is.
  get_filename_component(lld_directory "${GETTONI_LD_LLD}" DIRECTORY)
  list(PREPEND use_lld "-B${lld_directory}")
endif()
check_linker_flag(CXX "${use_lld}" linker_lld)
# The order names the C library's own functions, which change from one glibc
# to the next, so there is one for each glibc that Debian has, and the build
# takes the one for the glibc that its compiler links.
execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -dM -E -x c++ -include features.h /dev/null
  OUTPUT_VARIABLE c_library_macros ERROR_QUIET)
string(REGEX MATCH "__GLIBC__ ([0-9]+)" found "${c_library_macros}")
set(glibc "${CMAKE_MATCH_1}")
string(REGEX MATCH "__GLIBC_MINOR__ ([0-9]+)" found "${c_library_macros}")
set(startup_order "${CMAKE_CURRENT_LIST_DIR}/startup-glibc-${glibc}.${CMAKE_MATCH_1}.order")
if(linker_lld AND EXISTS "${startup_order}")
  target_link_options(gettoni_build_flags INTERFACE ${use_lld} -Wl,--pack-dyn-relocs=relr
    "-Wl,--symbol-ordering-file=${startup_order}" -Wl,--no-warn-symbol-ordering)
  set_property(TARGET gettoni_build_flags APPEND PROPERTY INTERFACE_LINK_DEPENDS
    "${startup_order}")
elseif(linker_lld)
  message(STATUS "portable/ has no start-up order for this C library, ${startup_order}, so the "
    "portable program is linked without its start-up layout (BUILDING.md says how to make one)")
  target_link_options(gettoni_build_flags INTERFACE ${use_lld} -Wl,--pack-dyn-relocs=relr)
else()
  message(STATUS "lld is missing, so the portable program is linked without its start-up "
    "layout, and starts more slowly (Debian package: lld)")
  gettoni_link_options_if_supported(-Wl,-z,pack-relative-relocs)
endif()
if(GETTONI_CHECK_PACKAGE)
  include("${CMAKE_CURRENT_LIST_DIR}/checks.cmake")
endif()
