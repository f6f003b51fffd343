#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# Builds every package, and the source tarball, three times from clones of
# the last commit: at paths of other lengths, under umask 022 and 002, and,
# when run as root, once as the unprivileged user nobody. The three must
# give the same files with the same bytes. The packages are those of every
# package preset, under the names the build gives them.
#
#   bash package/reproduce.sh
source "$(dirname "$0")/../checks/library.sh"
cd "$(dirname "$0")/.."
need git git

mapfile -t presets < <(cmake --list-presets=package | sed -n 's/^ *"\([^"]*\)".*/\1/p')
[ ${#presets[@]} -gt 0 ] || fail "CMakePresets.json has no package preset"
echo "package presets: ${presets[*]}"

# nobody builds in a directory of its own, which it may enter.
chmod 755 "$scratch"
builds=("$scratch/short" "$scratch/a-much-longer-directory-name" "$scratch/built-by-nobody")
for clone in "${builds[@]}"; do
    git clone -q . "$clone"
done
# Each build's packages and their SHA256SUMS, one a line: the path under
# build/, and its bytes' sha256; the release build makes the source
# tarball too.
build_packages() {
    cd "$1" && umask "$2" || exit 1
    for preset in "${@:3}"; do
        { cmake --preset "$preset" -DBUILD_TESTING=OFF && cmake --build --preset "$preset" &&
            cpack --preset "$preset"; } >"build.$preset.log" 2>&1 ||
            { cat "build.$preset.log" >&2; exit 1; }
    done
    if [ -d build/release ]; then
        cmake --build build/release --target dist >build.dist.log 2>&1 ||
            { cat build.dist.log >&2; exit 1; }
    fi
    cd build && find . -maxdepth 2 -type f \( -name '*.deb' -o -name '*.tar.gz' -o -name '*.zip' -o -name SHA256SUMS \) \
        -exec sha256sum {} + | sort -k2
}
build_packages "${builds[0]}" 022 "${presets[@]}" >"$scratch/sums.0"
build_packages "${builds[1]}" 002 "${presets[@]}" >"$scratch/sums.1"
if [ "$(id -u)" = 0 ]; then
    chown -R nobody:nogroup "${builds[2]}"
    setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="${builds[2]}" \
        bash -c "$(declare -f build_packages); build_packages ${builds[2]} 022 ${presets[*]}" \
        >"$scratch/sums.2"
else
    echo "not root, so the third build is by $(id -un) too: the build user does not vary"
    build_packages "${builds[2]}" 022 "${presets[@]}" >"$scratch/sums.2"
fi

cat "$scratch/sums.0"
[ -s "$scratch/sums.0" ] || fail "the builds made no package"
for i in 1 2; do
    diff -u "$scratch/sums.0" "$scratch/sums.$i" >&2 ||
        fail "the builds in ${builds[0]##*/} and ${builds[$i]##*/} differ"
done
echo "reproducible: three builds, under umask 022 and 002 and by two users, give the same bytes"
