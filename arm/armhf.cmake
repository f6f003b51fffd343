# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# 32-bit Arm Linux with hardware floating point (Debian's armhf, ARMv7):
# older Raspberry Pis, and 32-bit systems on newer ones; not the ARMv6 of
# the first Raspberry Pi and the Zero. Debian packages:
# g++-arm-linux-gnueabihf, qemu-user.

set(CMAKE_SYSTEM_PROCESSOR armhf)
set(gettoni_triple arm-linux-gnueabihf)
set(gettoni_qemu qemu-arm)
include("${CMAKE_CURRENT_LIST_DIR}/cross.cmake")
