#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the whole test suite twice: once as shipped, once under
# AddressSanitizer and UBSan; then the layers below the window on their own,
# without Qt Widgets.
#
# With --stress every suite runs while each processor is kept busy by a
# background load (scripts/with-load.sh), as on a shared CI machine: a test
# that guesses the machine's speed fails there.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--stress" ]; then
    ctest() { scripts/with-load.sh ctest "$@"; }
elif [ $# -gt 0 ]; then
    echo "usage: $0 [--stress]" >&2
    exit 2
fi
scripts/deps.sh
jobs=$(nproc)
configure() {
    local dir=$1
    shift
    # Ninja for a new tree: it compiles a program's units while the libraries
    # it links are still being built, and has none of make's per-target
    # dependency scans. A tree configured before keeps its generator. lld
    # links the test programs in a third of ld's time.
    CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja} cmake -S . -B "$dir" -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
        "$@" >/dev/null
}
# The compilers' heaps on huge pages: a tenth of a compile's processor time
# went to faulting in its memory a page at a time.
compile=(env GLIBC_TUNABLES=glibc.malloc.hugetlb=1 cmake --build)
build() {
    local start=$SECONDS
    "${compile[@]}" "$1" -j"$jobs"
    # Where a run's time goes, for whoever keeps CI fast.
    echo "$1: built in $((SECONDS - start)) s"
}
# The tests leave about a third of the processors idle (they wait on the
# simulated units' clocks), so the next tree builds meanwhile, at the lowest
# priority: it takes only what the tests leave. Its output follows when it
# ends. It runs in a session of its own, so that it ends with the script.
background=
background_dir=
background_start=
build_behind() {
    background_dir=$1
    background_start=$(date +%s)
    setsid nice -n 19 "${compile[@]}" "$1" -j"$jobs" >"$1/ci-build.log" 2>&1 &
    background=$!
}
await_build() {
    local status=0
    wait "$background" || status=$?
    background=
    cat "$background_dir/ci-build.log"
    [ "$status" -eq 0 ] || exit "$status"
    # Its log's last line is written as it ends; the tests may end later.
    local ended
    ended=$(stat -c %Y "$background_dir/ci-build.log")
    echo "$background_dir: built in $((ended - background_start)) s, behind the tests"
}
trap '[ -z "$background" ] || kill -- "-$background" 2>/dev/null' EXIT
run_tests() {
    local start=$SECONDS
    ctest --test-dir "$1" -j"$((jobs * 3))" --timeout 300 --output-on-failure
    echo "$1: tested in $((SECONDS - start)) s"
}
# Each program and library compiles as a few large units: the Qt and test
# headers are read once per unit rather than once per file, which takes the
# build time down by more than half.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
# As shipped: optimised, without debug information. clang builds this tree
# in two thirds of gcc's time (on two cores 140 s against 203 s), and its
# tests take as long. The package and the demo are built with Debian's
# default compiler, gcc: they compile the shipped code with the other one.
configure build "${clang[@]}" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    "${unity[@]}"
# Line tables are enough for the sanitizers' stack traces; clang compiles
# the sanitized units in less than half gcc's time.
configure build-asan "${clang[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DVELA_SANITIZE=ON "${unity[@]}"
# Everything below the window builds and passes without Qt Widgets. This
# tree proves the build, not the optimiser (the first tree does that), so it
# compiles unoptimised, a third faster, with its assertions on, and with
# clang, in half gcc's time.
configure build-core "${clang[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
    -DVELA_GUI=OFF "${unity[@]}"

build build
build_behind build-asan
run_tests build
await_build
build_behind build-core
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests build-asan
await_build
run_tests build-core
