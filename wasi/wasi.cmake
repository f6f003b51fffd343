# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# What the WASI build needs beyond the module: the page that runs it in a
# browser (web/web.cmake), and the zip that carries the page, the module
# and the licence.

include(web/web.cmake)
configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(TARGETS gettoni RUNTIME DESTINATION . COMPONENT program)
install(FILES "${PROJECT_BINARY_DIR}/LICENSE.txt" DESTINATION . COMPONENT documentation)
