#!/usr/bin/env bash
# Builds the Debian packages into build-deb/: velaconf_<version>_amd64.deb (both
# editions) and velaconf-tools_<version>_amd64.deb (dornak-sim, relay-sim),
# then checks them with lintian. Installs what is missing first.
#
#   scripts/package.sh          (JOBS=n to limit the compile jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
"") ;;
-h | --help)
    sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
*)
    echo "package.sh: unknown option $1 (see --help)" >&2
    exit 2
    ;;
esac

scripts/deps.sh --package
build=build-deb
# Debian's hardening flags (fortified functions, stack protector, relro, bind
# now), as a package built by Debian's own tools gets them; no debug
# information, as the binaries are stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    -DVELA_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"
(cd "$build" && rm -f ./*.deb && cpack -G DEB)
lintian --fail-on error "$build"/*.deb
ls -l "$build"/*.deb
