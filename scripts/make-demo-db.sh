#!/usr/bin/env bash
# Makes the demo database of the embedded DEMO server when it is absent:
#   bash scripts/make-demo-db.sh            owner HR in the DEMO folder (SQLite)
#   bash scripts/make-demo-db.sh --force    made again even when present
#   bash scripts/make-demo-db.sh --postgres schema hr on the PostgreSQL server
#                                           named by ORLUND_PG_HOST/PORT/DB/USER/PASSWORD
# The DEMO folder follows the component's rule: $ORLUND_DATA_DIR, else
# $ORLUND_CONFIG_DIR/data, else $XDG_DATA_HOME/orlund, else ~/.local/share/orlund.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
force=0
engine=sqlite
for arg in "$@"; do
  case "$arg" in
    --force) force=1 ;;
    --postgres) engine=postgres ;;
    *) echo "usage: $0 [--force] [--postgres]" >&2; exit 2 ;;
  esac
done

if [[ $engine == postgres ]]; then
  export PGHOST="${ORLUND_PG_HOST:?}" PGPORT="${ORLUND_PG_PORT:?}" PGDATABASE="${ORLUND_PG_DB:?}"
  export PGUSER="${ORLUND_PG_USER:?}" PGPASSWORD="${ORLUND_PG_PASSWORD:-}"
  present=$(psql -XAtq -c "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'hr' AND table_name = 'employee'")
  if [[ $present == 1 && $force == 0 ]]; then echo "demo database present (PostgreSQL schema hr)"; exit 0; fi
  { echo "SET client_min_messages = warning; DROP SCHEMA IF EXISTS hr CASCADE; CREATE SCHEMA hr; SET search_path TO hr;"
    python3 "$here/make-demo-db.py" postgres; } | psql -XAq -v ON_ERROR_STOP=1 >/dev/null
  echo "demo database made (PostgreSQL schema hr)"
  exit 0
fi

if [[ -n ${ORLUND_DATA_DIR:-} ]]; then data="$ORLUND_DATA_DIR"
elif [[ -n ${ORLUND_CONFIG_DIR:-} ]]; then data="$ORLUND_CONFIG_DIR/data"
elif [[ -n ${XDG_DATA_HOME:-} ]]; then data="$XDG_DATA_HOME/orlund"
else data="$HOME/.local/share/orlund"; fi
db="$data/demo/HR.db"
if [[ -f $db && $force == 0 ]]; then echo "demo database present ($db)"; exit 0; fi
mkdir -p "$data/demo"
tmp="$db.new"
rm -f "$tmp"
python3 "$here/make-demo-db.py" sqlite | sqlite3 -bail "$tmp"
mv -f "$tmp" "$db"
echo "demo database made ($db)"
