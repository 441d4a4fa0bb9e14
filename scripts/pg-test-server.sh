#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, on 127.0.0.1 only.
#   pg-test-server.sh start DIR   initialise and start a cluster in DIR; prints
#                                 the connection settings as shell assignments
#   pg-test-server.sh stop DIR    stop it and remove DIR
set -euo pipefail

cmd=${1:-}; dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "pg-test-server: no PostgreSQL server installed" >&2; exit 1; }

# The server refuses to run as root: run it as the postgres user then.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  port=${ORLUND_PG_PORT:-$(( 20000 + RANDOM % 20000 ))}
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  as_owner "$bindir/initdb" -D "$dir/data" -U orlund --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # Password checks are exercised over TCP; the superuser keeps trust on the socket.
  cat >"$dir/data/pg_hba.conf" <<HBA
local all all trust
host  all orlund 127.0.0.1/32 trust
host  all all 127.0.0.1/32 scram-sha-256
HBA
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir -c fsync=off -c max_connections=200" start >/dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
  as_owner "$bindir/psql" -h "$dir" -p "$port" -U orlund -d postgres -q \
    -c "CREATE ROLE tester LOGIN PASSWORD 'secret' SUPERUSER" \
    -c "CREATE DATABASE orlund_test OWNER tester" >/dev/null
  # ENCRYPT and DECRYPT_CHAR use pgcrypto (it ships with the server package).
  as_owner "$bindir/psql" -h "$dir" -p "$port" -U orlund -d orlund_test -q -c "CREATE EXTENSION pgcrypto" >/dev/null
  echo "ORLUND_PG_HOST=127.0.0.1"
  echo "ORLUND_PG_PORT=$port"
  echo "ORLUND_PG_DB=orlund_test"
  echo "ORLUND_PG_USER=tester"
  echo "ORLUND_PG_PASSWORD=secret"
  echo "ORLUND_PG_DIR=$dir"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
