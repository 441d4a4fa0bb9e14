#!/usr/bin/env bash
# Makes the demo database of the embedded DEMO server when it is absent:
#   bash scripts/make-demo-db.sh            owner HR in the DEMO folder (SQLite), and
#                                           the screen catalog of owner VYR
#   bash scripts/make-demo-db.sh --force    made again even when present
#   bash scripts/make-demo-db.sh --postgres schema hr on the PostgreSQL server
#                                           named by ORLUND_PG_HOST/PORT/DB/USER/PASSWORD
#   bash scripts/make-demo-db.sh --forms FORMBUILD
#                                           also the demo forms of res/demo/forms, made
#                                           with that form-building tool when absent or
#                                           older than their description or the tool: as
#                                           files in the data folder's "forms" and in the
#                                           DEMO server's form catalog
# The DEMO folder follows the component's rule: $ORLUND_DATA_DIR, else
# $ORLUND_CONFIG_DIR/data, else $XDG_DATA_HOME/orlund, else ~/.local/share/orlund.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
force=0
engine=sqlite
formbuild=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --force) force=1 ;;
    --postgres) engine=postgres ;;
    --forms) formbuild=${2:-}; shift; [[ -x $formbuild ]] || { echo "$0: --forms needs the formbuild program" >&2; exit 2; } ;;
    *) echo "usage: $0 [--force] [--postgres] [--forms FORMBUILD]" >&2; exit 2 ;;
  esac
  shift
done

if [[ $engine == postgres ]]; then
  export PGHOST="${ORLUND_PG_HOST:?}" PGPORT="${ORLUND_PG_PORT:?}" PGDATABASE="${ORLUND_PG_DB:?}"
  export PGUSER="${ORLUND_PG_USER:?}" PGPASSWORD="${ORLUND_PG_PASSWORD:-}"
  present=$(psql -XAtq -c "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'hr' AND table_name = 'employee'")
  # Screen import: a demo made before the screen catalog (schema vyr) is made again.
  [[ $(psql -XAtq -c "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'vyr' AND table_name = 'srvnpnl1'") == 1 ]] || present=0
  if [[ $present == 1 && $force == 0 ]]; then echo "demo database present (PostgreSQL schema hr)"; exit 0; fi
  # The encrypted column needs pgcrypto and the component's bit-data type
  # (made here as the component makes it, for a database it never reached).
  psql -XAq -v ON_ERROR_STOP=1 >/dev/null <<'SQL'
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS pgcrypto;
CREATE SCHEMA IF NOT EXISTS kolt;
DO $$ BEGIN CREATE DOMAIN kolt.bit_data AS bytea; EXCEPTION WHEN duplicate_object THEN NULL; END $$;
SQL
  crypto=$(psql -XAtq -c "SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace WHERE e.extname = 'pgcrypto'")
  { echo "SET client_min_messages = warning; DROP SCHEMA IF EXISTS hr CASCADE; CREATE SCHEMA hr; SET search_path TO hr;"
    python3 "$here/make-demo-db.py" postgres "$crypto"; } | psql -XAq -v ON_ERROR_STOP=1 >/dev/null
  echo "demo database made (PostgreSQL schema hr)"
  exit 0
fi

data=$(bash "$here/demo-data-dir.sh")
db="$data/demo/HR.db"
# A demo made before its decimals kept every digit (salaries stored as the
# engine's floating-point numbers) is made again.
if [[ -f $db && $force == 0 ]] && ! python3 -c "import sqlite3, sys; c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True); sys.exit(0 if 'KOLT_DECIMAL' in (c.execute(\"SELECT sql FROM sqlite_master WHERE name = 'EMPLOYEE'\").fetchone() or [''])[0] else 1)" "$db" 2>/dev/null; then
  echo "demo database made before its decimals kept every digit: made again"
  force=1
fi
# Screen import: a demo made before the screen catalog (owner VYR, beside
# the demo owner's file) is made again.
if [[ -f $db && $force == 0 && ! -f $data/demo/VYR.db ]]; then
  echo "demo database made before its screen catalog: made again"
  force=1
fi
if [[ -f $db && $force == 0 ]]; then
  echo "demo database present ($db)"
else
  # The embedded server has no log-on: its folder's permissions are its
  # only guard, and the demo's data is the user's alone.
  mkdir -p "$data"
  mkdir -p -m 0700 "$data/demo"
  chmod 0700 "$data/demo"
  tmp="$db.new"
  rm -f "$tmp"
  python3 "$here/make-demo-db.py" sqlite "$tmp"
  mv -f "$tmp" "$db"
  echo "demo database made ($db)"
fi

[[ -n $formbuild ]] || exit 0
forms="$data/forms"
sources=("$here/../res/demo/forms/"*.form)
missing=0
for f in "${sources[@]}"; do
  # Made again when the description or the tool is newer than the form.
  made="$forms/$(basename "$f" .form).vyr"
  [[ -f $made && ! $f -nt $made && ! $formbuild -nt $made ]] || missing=1
done
if [[ $missing == 0 && $force == 0 ]]; then echo "demo forms present ($forms)"; exit 0; fi
mkdir -p "$forms"
# The catalog lives beside the DEMO server's data; the embedded server needs no log-on.
"$formbuild" --out "$forms" --catalog "${sources[@]}"
echo "demo forms made ($forms and the DEMO server's form catalog)"
