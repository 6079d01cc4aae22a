#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every benchmark row and prints the table at the end. Builds nothing:
# configure with -DVELA_BENCH=ON and build first (README, "Benchmarks").
#
#   bench/run_all.sh [BUILD_DIR]      BUILD_DIR defaults to build-bench
#
# The window rows want the platform the program really runs on (xcb) and a
# session bus with the accessibility bus behind it: without a display the
# script starts itself again under xvfb-run, without a session bus under
# dbus-run-session. Without xvfb-run the window rows run offscreen and the
# start row is not measured. The programs' own warnings go to
# BUILD_DIR/bench-stderr.log. Takes about six minutes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-bench}" && pwd)
bin=$build/bench

if [[ -z "${DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    if command -v xvfb-run >/dev/null; then
        exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
    fi
    export QT_QPA_PLATFORM=offscreen
fi
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- "$0" "$build"
fi
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi

for program in bench_serial_read bench_silent_device bench_idle_port bench_port_search \
    bench_relay_firmware bench_number_write bench_pictures bench_units_window; do
    if [[ ! -x $bin/$program ]]; then
        echo "run_all.sh: $bin/$program is missing; build with -DVELA_BENCH=ON first" >&2
        exit 2
    fi
done

log=$(mktemp)
errors=$build/bench-stderr.log
: >"$errors"
trap 'rm -f "$log"' EXIT
run() {
    echo
    "$bin/$1" "${@:2}" 2>>"$errors" | tee -a "$log" || echo "($1 ended with a failure)"
}

echo "velaconf benchmarks, $(date '+%Y-%m-%d %H:%M:%S'), display ${DISPLAY:-none}" \
    "(${QT_QPA_PLATFORM:-xcb}), $(nproc) CPUs"
echo "load at start:$(uptime | sed 's/.*load average//')"
run bench_serial_read
run bench_silent_device
run bench_idle_port
run bench_port_search
run bench_relay_firmware
run bench_number_write
run bench_pictures
run bench_units_window
if [[ -x $bin/bench_first_paint ]]; then
    run bench_first_paint
else
    echo "start to first paint, Czech: seconds  not measured: bench_first_paint was not built" \
        "(libx11-dev, libxdamage-dev)  (target <= 0.15) OVER" | tee -a "$log"
fi
echo
echo "load at end:$(uptime | sed 's/.*load average//')"

# The rows in the order of the table.
rows=("number-list read:" "history read:" "paced read, number list:" "paced read, history:"
    "silent device, 11 sends:" "idle with a port open:" "port search with no device"
    "relay firmware read:" "start to first paint, Czech:" "start to first paint, English:"
    "resident memory after a full number list:" "units window opened,")
echo
echo "== velaconf benchmark table (min and median of the runs; relay: worst of 60) =="
total=0
ok=0
for row in "${rows[@]}"; do
    line=$(grep -F -- "$row" "$log" | grep -F "(target" | head -1 || true)
    [[ -n $line ]] || line="$row not run"
    echo "$line"
    total=$((total + 1))
    [[ $line == *") ok" ]] && ok=$((ok + 1))
done
echo "$ok of $total rows within target"
