#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the tests and the demo need, only
# when one of them is missing.
#
#   scripts/deps.sh            what the build, the tests and the demo need
#   scripts/deps.sh --package  and what scripts/package.sh and scripts/package-check.sh
#                              need besides
#   scripts/deps.sh --bench    and what the benchmarks need besides (bench/run_all.sh):
#                              the DAMAGE listener's X libraries, a session bus and the
#                              accessibility bus
#   scripts/deps.sh --fuzz     and what scripts/fuzz.sh needs besides (clang, libFuzzer)
set -euo pipefail
packages=(cmake ninja-build g++ make lld qt6-base-dev qt6-serialport-dev libboost-context-dev libgl-dev libgtest-dev
    libgmock-dev libbenchmark-dev xvfb xauth desktop-file-utils appstream groff-base
    qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql postgresql clang libclang-rt-14-dev)
case "${1:-}" in
"") ;;
--package) packages+=(dpkg-dev debhelper git lintian devscripts diffoscope-minimal) ;;
--bench) packages+=(pkgconf libx11-dev libxdamage-dev dbus-daemon at-spi2-core) ;;
--fuzz) packages+=(clang libclang-rt-14-dev) ;;
*)
    echo "deps.sh: unknown option $1" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
