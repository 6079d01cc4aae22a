#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens velaconf on a simulated device: installs what is missing, builds, starts
# dornak-sim on a pseudo-terminal mapped as port com3 (and relay-sim on
# loopback), and runs the program with settings and data folders of the demo's
# own, so the port search finds the simulated device. The simulators stop when
# the window closes.
#
#   scripts/demo.sh            the Czech edition (velaconf) on the Czech unit
#   scripts/demo.sh --english  the English edition (velaconf-en) on the English
#                              unit, with a memory file of its own
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program=velaconf
edition=cz
suffix=""
case "${1:-}" in
"") ;;
--english)
    program=velaconf-en
    edition=en
    suffix=-en
    ;;
-h | --help)
    # The comment at the top, without its licence line.
    sed -n '2,/^set /{/^#/p}' "$0" | grep -v SPDX-License-Identifier | sed 's/^# \{0,1\}//'
    exit 0
    ;;
*)
    echo "demo.sh: unknown option $1 (see --help)" >&2
    exit 2
    ;;
esac

scripts/deps.sh
build=$root/build-demo
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELA_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target velaconf velaconf-en dornak-sim
relay_built=false
if [ -f tools/relay-sim/CMakeLists.txt ]; then
    cmake --build "$build" -j"$(nproc)" --target relay-sim && relay_built=true
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "demo.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Run it under a virtual display instead:  xvfb-run -a scripts/demo.sh" >&2
    exit 1
fi

demo=$root/.demo
mkdir -p "$demo/xdg/velaconf"
rm -f "$demo"/*.pid "$demo/relay.out"
pids=()
app=""
stop_simulators() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_simulators EXIT
trap 'exit 130' INT TERM

# Waits up to five seconds for a condition the simulator announces.
await() {
    for _ in $(seq 50); do
        if eval "$1"; then return 0; fi
        sleep 0.1
    done
    echo "demo.sh: $2" >&2
    exit 1
}

link=$demo/com3
# Each unit keeps its memory and request log apart, so the two demos never mix.
"$build/tools/dornak-sim/dornak-sim" --link "$link" --edition "$edition" \
    --memory "$demo/device$suffix.bin" --log "$demo/requests$suffix.log" &
pids+=($!)
await '[ -L "$link" ]' "dornak-sim did not publish $link"

relay_port=80
if $relay_built; then
    "$build/tools/relay-sim/relay-sim" --address 127.0.0.1 --port 0 --edition "$edition" \
        >"$demo/relay.out" &
    pids+=($!)
    await 'grep -q "listening on" "$demo/relay.out"' "relay-sim did not start"
    relay_port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$demo/relay.out" | head -1)
fi

cat >"$demo/xdg/velaconf/velaconf.conf" <<CONF
[ports]
com3=$link

[relay]
host=127.0.0.1
port=$relay_port
CONF

echo "demo.sh: simulated $edition unit at $link (requests in $demo/requests$suffix.log)"
$relay_built && echo "demo.sh: relay server on 127.0.0.1:$relay_port"
XDG_CONFIG_HOME=$demo/xdg XDG_DATA_HOME=$demo/data "$build/src/app/$program" &
app=$!
echo "$app" >"$demo/$program.pid"
wait "$app" || true
