# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Run by cpack last, once the package is made as it ships: SHA256SUMS
# beside it, in sha256sum's own format, naming each package that this
# cpack made, for whoever downloads one to check it (sha256sum -c) and for
# a maintainer to sign (BUILDING.md).

set(sums "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 "${package}" digest)
  get_filename_component(name "${package}" NAME)
  string(APPEND sums "${digest}  ${name}\n")
endforeach()
file(WRITE "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS" "${sums}")
