#!/usr/bin/env bash
# Starts and stops the PostgreSQL server that the tests share, in a temporary folder,
# listening only on a Unix socket there.
#
#   pg-server.sh start STATE    writes "host=<socket folder>" and "port=<port>" to STATE,
#                               or "unavailable: <why>" when no server can be started
#   pg-server.sh stop STATE     stops it and removes the folder
#
# The server refuses to run as root: as root it runs as the `postgres` user that the
# Debian package creates. OLPPP_REQUIRE_SERVER=1 turns "unavailable" into a failure.
set -uo pipefail
action="${1:?start or stop}"
state="${2:?state file}"

unavailable() {
    echo "unavailable: $*" >"$state"
    echo "No PostgreSQL server for the tests: $*" >&2
    [ "${OLPPP_REQUIRE_SERVER:-0}" = 1 ] && exit 1
    exit 0
}

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

if [ "$action" = stop ]; then
    bin="$(sed -n 's/^bin=//p' "$state" 2>/dev/null)"
    [ -f "$state" ] || exit 0
    dir="$(sed -n 's/^host=//p' "$state")"
    if [ -n "$dir" ] && [ -d "$dir/data" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    [ -n "$dir" ] && rm -rf "$dir"
    rm -f "$state"
    exit 0
fi

bin=""
for candidate in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
    [ -x "$candidate/initdb" ] && { bin="$candidate"; break; }
done
[ -n "$bin" ] || unavailable "the server programs (initdb, pg_ctl) are not installed; scripts/deps.sh installs postgresql-15"
if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
    unavailable "running as root and there is no postgres user to run the server as"
fi

# A stale server from an interrupted run is stopped first.
"$0" stop "$state" 2>/dev/null || true
dir="$(mktemp -d /tmp/olppp-pg.XXXXXX)" || unavailable "cannot create a temporary folder"
chmod 755 "$dir"
[ "$(id -u)" -eq 0 ] && chown postgres "$dir"
# The superuser may enter through the socket without a password; every other role
# needs its password, so that a wrong one is refused as on a real server.
if ! as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth=trust \
        -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    unavailable "initdb failed (see above)"
fi
as_owner sh -c "printf 'local all postgres trust\nlocal all all scram-sha-256\n' > '$dir/data/pg_hba.conf'"
port=5432
if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-k $dir -c listen_addresses='' -p $port -c max_connections=100" start >/dev/null 2>&1; then
    cat "$dir/server.log" >&2
    rm -rf "$dir"
    unavailable "the server did not start (see above)"
fi
printf 'host=%s\nport=%s\nbin=%s\n' "$dir" "$port" "$bin" >"$state"
echo "PostgreSQL for the tests runs on the socket in $dir"
