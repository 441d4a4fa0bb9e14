#!/usr/bin/env bash
# Runs every benchmark once, with the short sizes CI uses unless
# ORLUND_BENCH_FULL=1 asks for the full sizes.
#   bench.sh BUILD_DIR
set -euo pipefail
dir=${1:?build dir}
status=0
# The component's driver modules are built beside the user program.
export ORLUND_MODULE_DIR=${ORLUND_MODULE_DIR:-$(cd "$dir" && pwd)/apps/orlund}
for b in $(find "$dir/bench" -type f -name 'bench_*' -perm -u+x | sort); do
  echo "bench: $(basename "$b")"
  "$b" --benchmark_min_time=0.01 --benchmark_color=false || status=1
done
exit $status
