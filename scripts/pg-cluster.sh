#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A throwaway PostgreSQL cluster for the unit registry's tests and benchmarks:
# initdb into a new folder under /tmp, a Unix socket in that folder, no TCP at
# all, trust for the one role "velaconf" (only the folder's owner, and root,
# can reach the socket: the folder is 0700).
#
#   scripts/pg-cluster.sh start STATE   starts one; STATE records its folder
#   scripts/pg-cluster.sh stop STATE    stops it and removes its folder
#
# The registry is then at postgresql://velaconf@/DATABASE?host=<folder>.
# initdb and the server refuse to run as root. Run as root (containers, CI),
# the cluster runs as the unprivileged user "nobody" (setpriv, so no account
# is created and nothing is left behind); its folder is given to that user.
set -euo pipefail
action=${1:-}
state=${2:-}
if [[ -z $state || ($action != start && $action != stop) ]]; then
    echo "usage: $0 start|stop STATE" >&2
    exit 2
fi
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [[ -z $bindir || ! -x $bindir/initdb ]]; then
    echo "pg-cluster.sh: PostgreSQL is not installed (scripts/deps.sh installs it)" >&2
    exit 1
fi
as_owner=()
if [[ $(id -u) -eq 0 ]]; then
    as_owner=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
fi

stop_cluster() {
    local dir
    dir=$(cat "$state" 2>/dev/null) || return 0
    if [[ -d $dir/data ]]; then
        "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    [[ $dir == /tmp/velaconf-pg.* ]] && rm -rf "$dir"
    rm -f "$state"
}

if [[ $action == stop ]]; then
    stop_cluster
    exit 0
fi

# A cluster left by a run that was killed goes first.
stop_cluster
dir=$(mktemp -d /tmp/velaconf-pg.XXXXXX)
[[ ${#as_owner[@]} -eq 0 ]] || chown "$(id -u nobody):$(id -g nobody)" "$dir"
if ! "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U velaconf --auth=trust -E UTF8 \
    --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    exit 1
fi
# Durability is not what these tests measure: a cluster that is thrown away
# writes without fsync.
if ! "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 120 \
    -o "-c listen_addresses='' -k $dir -c fsync=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null; then
    cat "$dir/server.log" >&2
    rm -rf "$dir"
    exit 1
fi
echo "$dir" >"$state"
