#!/bin/sh
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The SHA256SUMS beside a package names it, with its bytes' digest:
#
#   check-sums.sh PACKAGE
set -eu
folder=$(dirname "$1") name=$(basename "$1")
cd "$folder"
[ -f SHA256SUMS ] || { echo "FAILED: $folder holds no SHA256SUMS"; exit 1; }
grep -q "^[0-9a-f]\{64\}  $name\$" SHA256SUMS || { echo "FAILED: SHA256SUMS does not name $name:"; cat SHA256SUMS; exit 1; }
sha256sum --check --strict SHA256SUMS
