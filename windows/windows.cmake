# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# What the Windows program needs beyond its source: the runtimes linked in,
# a version resource and a manifest, the manual page as HTML, and the
# layout of the zip that carries them.

# GCC's C++ and support runtimes are linked in, so that the program needs
# only the DLLs that Windows ships. The linker would stamp the time of the
# build into the program; without the stamp, the same source gives the same
# bytes. It strips the program too, as strip would stamp it again, so the
# program the suite tests is the one the zip ships.
target_link_options(gettoni PRIVATE -static -s -Wl,--no-insert-timestamp)

# The version that Explorer shows under Properties, and the manifest that
# names the Windows releases the program is made for.
enable_language(RC)
configure_file(windows/gettoni.manifest.in gettoni.manifest @ONLY)
configure_file(windows/gettoni.rc.in gettoni.rc @ONLY)
target_sources(gettoni PRIVATE "${PROJECT_BINARY_DIR}/gettoni.rc")

# Windows has no man, so the page comes rendered as HTML, dated like the
# page itself by the newest release rather than by the clock.
find_program(GETTONI_GROFF groff REQUIRED)
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=${gettoni_release_epoch}
    "${GETTONI_GROFF}" -k -man -Thtml "${PROJECT_BINARY_DIR}/gettoni.1"
  OUTPUT_FILE "${PROJECT_BINARY_DIR}/gettoni.html"
  COMMAND_ERROR_IS_FATAL ANY)

# Prints the output code page of the console it runs in, after setting it
# when given one: the console check in CI reads with it what the program
# leaves behind, since wine's chcp answers from memory of its own.
add_executable(codepage windows/codepage.cpp)
target_compile_options(codepage PRIVATE ${gettoni_warnings})
target_link_options(codepage PRIVATE -static)

# The zip holds one folder with the program, its page and the project's
# documents, named as Windows expects.
install(TARGETS gettoni RUNTIME DESTINATION . COMPONENT program)
install(FILES "${PROJECT_BINARY_DIR}/gettoni.html" DESTINATION . COMPONENT program)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT documentation)
install(FILES NEWS DESTINATION . RENAME NEWS.txt COMPONENT documentation)
install(FILES README.md DESTINATION . COMPONENT documentation)
