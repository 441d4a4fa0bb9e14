#!/usr/bin/env bash
# The unit of work's model-based test at length, for developers: many more
# sequences per engine than CI runs, from a seed of the caller's choosing.
#   unit-model.sh BUILD_DIR [SEQUENCES [SEED]]   (3000 sequences, seed 5489)
# A failure prints the shortest sequence and the RC_PARAMS that runs it
# again. Without ORLUND_PG_HOST a throwaway PostgreSQL is started for the run.
set -euo pipefail
dir=$(cd "${1:?build dir}" && pwd)
export ORLUND_UNIT_SEQUENCES=${2:-3000}
export ORLUND_UNIT_SEED=${3:-5489}
export ORLUND_MODULE_DIR=${ORLUND_MODULE_DIR:-$dir/apps/orlund}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${ORLUND_PG_HOST:-}" ]; then
  pg=$(mktemp -d /tmp/unit-model-pg.XXXXXX)
  trap 'bash "$here/pg-test-server.sh" stop "$pg"' EXIT
  eval "$(bash "$here/pg-test-server.sh" start "$pg")"
  export ORLUND_PG_HOST ORLUND_PG_PORT ORLUND_PG_DB ORLUND_PG_USER ORLUND_PG_PASSWORD ORLUND_PG_DIR
fi
"$dir/tests/engine/test_engine_forms" --gtest_filter='*UnitOfWorkModelTest.Random*'
