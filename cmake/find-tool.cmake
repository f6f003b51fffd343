# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# gettoni_find_tool(VARIABLE NAME PACKAGE): find_program for a tool that the
# build cannot do without; when it is missing, configuring stops and names
# the Debian package that has it. The toolchain files include this too.

function(gettoni_find_tool variable name package)
  find_program(${variable} ${name})
  if(NOT ${variable})
    message(FATAL_ERROR "${name} is missing (Debian package: ${package})")
  endif()
endfunction()
