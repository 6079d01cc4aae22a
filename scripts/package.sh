#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages from the last commit with Debian's own tools
# (dpkg-buildpackage, debhelper, debian/), then checks them with lintian:
# velaconf (both editions and velaconf-cli), velaconf-tools (dornak-sim,
# relay-sim) and their -dbgsym packages, in build-deb/. Installs what is
# missing first.
#
#   scripts/package.sh [FOLDER]    build in FOLDER instead of build-deb/
#
# The commit is exported into FOLDER/velaconf-VERSION/ and built there, so
# changes that are not committed are not packaged. SOURCE_DATE_EPOCH is the
# time of that commit: two builds of one commit give the same packages,
# whatever the folder and the time of the build.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
-h | --help)
    # The comment at the top, without its licence line.
    sed -n '2,/^set /{/^#/p}' "$0" | grep -v SPDX-License-Identifier | sed 's/^# \{0,1\}//'
    exit 0
    ;;
-*)
    echo "package.sh: unknown option $1 (see --help)" >&2
    exit 2
    ;;
esac
out=$(realpath -m "${1:-build-deb}")

scripts/deps.sh --package
version=$(dpkg-parsechangelog -S Version)
tree=$out/velaconf-$version
rm -rf "$out"
mkdir -p "$tree"
git archive --format=tar HEAD | tar -x -C "$tree"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
(cd "$tree" && dpkg-buildpackage -us -uc -b)
changes=$out/velaconf_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes
lintian --pedantic --fail-on error,warning,pedantic "$changes"
ls -l "$out"/*.deb
