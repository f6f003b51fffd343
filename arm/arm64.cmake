# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# 64-bit Arm Linux (Debian's arm64): current Raspberry Pis with a 64-bit
# system. Debian packages: g++-aarch64-linux-gnu, qemu-user.

set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(gettoni_triple aarch64-linux-gnu)
set(gettoni_qemu qemu-aarch64)
include("${CMAKE_CURRENT_LIST_DIR}/cross.cmake")
