# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# What the Windows program needs beyond the dialogue: the console layer,
# the runtimes linked in, a version resource and a manifest, the manual
# page as HTML, the layout of the zip that carries them, and the zip's
# checks (checks.cmake).

# The console layer sets itself up before main, which stays the same on
# every platform.
target_sources(gettoni PRIVATE windows/console.cpp)

# GCC's C++ and support runtimes are linked in, so that the program needs
# only the DLLs that Windows ships. The linker would stamp the time of the
# build into the program; without the stamp, the same source gives the same
# bytes. It strips the program too, as strip would stamp it again, so the
# program the suite tests is the one the zip ships.
target_link_options(gettoni PRIVATE -static -s -Wl,--no-insert-timestamp)
# The oldest Windows whose console the program can use is Vista's (6.0); the
# manifest names the releases it is made for, 10 and 11, which run it.
target_link_options(gettoni PRIVATE -Wl,--major-subsystem-version,6
  -Wl,--minor-subsystem-version,0)

# The version that Explorer shows under Properties, and the manifest that
# names the Windows releases the program is made for.
enable_language(RC)
configure_file(windows/gettoni.manifest.in gettoni.manifest @ONLY)
configure_file(windows/gettoni.rc.in gettoni.rc @ONLY)
target_sources(gettoni PRIVATE "${PROJECT_BINARY_DIR}/gettoni.rc")

# Windows has no man, so the page comes rendered as HTML, dated like the
# page itself by the newest release rather than by the clock.
gettoni_find_tool(GETTONI_GROFF groff groff)
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=${gettoni_release_epoch}
    "${GETTONI_GROFF}" -k -man -Thtml "${PROJECT_BINARY_DIR}/gettoni.1"
  OUTPUT_FILE "${PROJECT_BINARY_DIR}/manuale.html"
  COMMAND_ERROR_IS_FATAL ANY)

# Two probes for the console check: codepage prints the output code page of
# its console, after setting it when given one, since wine's chcp answers
# from memory of its own; shared starts the program in a console that the
# two share, and can raise Ctrl+C in it, which a key typed at a terminal
# does not do under wine.
foreach(probe IN ITEMS codepage shared)
  add_executable(${probe} windows/${probe}.cpp)
  target_compile_options(${probe} PRIVATE ${gettoni_warnings})
  target_link_options(${probe} PRIVATE -static)
endforeach()

# The zip holds one folder with the program, its page, a short text for
# those who run it and the licence, the texts with Windows' line ends, so
# that Notepad shows them right.
foreach(text IN ITEMS windows/LEGGIMI.txt LICENSE)
  get_filename_component(name "${text}" NAME_WE)
  configure_file("${text}" "${name}.txt" @ONLY NEWLINE_STYLE CRLF)
endforeach()
install(TARGETS gettoni RUNTIME DESTINATION . COMPONENT program)
install(FILES "${PROJECT_BINARY_DIR}/manuale.html" DESTINATION . COMPONENT program)
install(FILES "${PROJECT_BINARY_DIR}/LEGGIMI.txt" "${PROJECT_BINARY_DIR}/LICENSE.txt"
  DESTINATION . COMPONENT documentation)
if(GETTONI_CHECK_PACKAGE)
  include("${CMAKE_CURRENT_LIST_DIR}/checks.cmake")
endif()
