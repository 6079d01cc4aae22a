#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command while every processor this script may use is kept busy, the
# way a shared build machine is: one spinning process per processor (nproc
# counts those of the script's affinity, so `taskset -c 2-7` puts the load on
# cores 2 to 7). The load ends with the command, however it ends.
#
#   scripts/with-load.sh ctest --test-dir build-asan -j18 --output-on-failure
set -uo pipefail
if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGUMENT...]" >&2
    exit 2
fi
load=()
stop_load() {
    [ ${#load[@]} -gt 0 ] && kill "${load[@]}" 2>/dev/null
    wait "${load[@]}" 2>/dev/null
    load=()
}
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for _ in $(seq "$(nproc)"); do
    # Below the command's priority would be no load at all: same niceness.
    bash -c 'while :; do :; done' &
    load+=($!)
done
"$@"
