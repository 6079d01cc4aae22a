#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian packages as a distribution would, beyond lintian: builds
# them twice from the last commit (scripts/package.sh), in build-deb/ and in
# build-deb-again/, minutes apart, and compares each package of one build with
# its twin with diffoscope: they must be bit-identical. Then hardening-check
# looks at the five programs. Not part of scripts/test.sh: it takes two
# package builds.
#
#   scripts/package-check.sh
#
# Control-flow protection is reported but not required: the programs'
# own code is built with it, and bookworm's C start files lack it (see
# debian/rules).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
"") ;;
-h | --help)
    # The comment at the top, without its licence line.
    sed -n '2,/^set /{/^#/p}' "$0" | grep -v SPDX-License-Identifier | sed 's/^# \{0,1\}//'
    exit 0
    ;;
*)
    echo "package-check.sh: unknown option $1 (see --help)" >&2
    exit 2
    ;;
esac

scripts/package.sh build-deb
scripts/package.sh build-deb-again
status=0
for deb in build-deb/*.deb; do
    twin=build-deb-again/$(basename "$deb")
    if diffoscope --text build-deb/diffoscope-"$(basename "$deb" .deb)".txt "$deb" "$twin"; then
        echo "identical: $(basename "$deb") $(sha256sum <"$deb" | cut -c1-16)"
    else
        echo "DIFFERENT: $(basename "$deb"), see build-deb/diffoscope-$(basename "$deb" .deb).txt"
        status=1
    fi
done

unpacked=build-deb/unpacked
for deb in build-deb/velaconf_*.deb build-deb/velaconf-tools_*.deb; do
    dpkg-deb -x "$deb" "$unpacked"
done
hardening-check --nocfprotection "$unpacked"/usr/bin/* || status=1
exit "$status"
