#!/usr/bin/env bash
# The test command: installs what is missing, builds, starts a throwaway
# PostgreSQL, runs every suite, then repeats the suites in an
# AddressSanitizer + UndefinedBehaviorSanitizer build and runs the fuzz
# targets briefly. Exits non-zero on any failure.
#   ORLUND_QUICK=1   skip the sanitizer build, fuzzing and benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

# Each stage says when it starts, and the run ends with each stage's
# minutes, so a slow run shows where its time went.
stages=() stage_start=$SECONDS stage_name=
minutes() { awk -v s="$1" 'BEGIN { printf "%5.1f min", s / 60 }'; }
stage() {
  [ -n "$stage_name" ] && stages+=("$(minutes $((SECONDS - stage_start)))  $stage_name")
  stage_name=$1 stage_start=$SECONDS
  echo "== $* (at ${SECONDS}s)"
}
stage "setup (packages, PostgreSQL)"
bash scripts/setup-deps.sh

export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

build() {  # build DIR [cmake args...]
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja -DORLUND_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

pgdir=$(mktemp -d /tmp/orlund-pg.XXXXXX)
stop_pg() { bash "$root/scripts/pg-test-server.sh" stop "$pgdir" || true; }
trap stop_pg EXIT
eval "$(bash scripts/pg-test-server.sh start "$pgdir")"
export ORLUND_PG_HOST ORLUND_PG_PORT ORLUND_PG_DB ORLUND_PG_USER ORLUND_PG_PASSWORD ORLUND_PG_DIR

status=0 failed=()
# What failed is named again at the end, where a long log's tail shows it.
fail() { status=1; failed+=("$*"); }
# A failed case runs once more (GUI timing on a loaded machine); a case
# that passed only then is named at the end.
export ORLUND_RETRY_FAILED=1 ORLUND_RETRY_LOG=$pgdir/retried.txt
# Each public header is compiled alone in the clang build, which parses
# them in a third of GCC's time; a quick run has only the GCC build for it.
quick=${ORLUND_QUICK:-0}
stage "build (gcc, Release: what users and packagers build)"
build build/ci -DCMAKE_BUILD_TYPE=Release -DORLUND_TEST_PER_CASE=OFF \
  -DORLUND_HEADER_CHECK=$([ "$quick" = 1 ] && echo ON || echo OFF)
bash scripts/check-one-definition.sh build/ci || fail "one-definition check"
python3 scripts/check-layers.py build/ci || fail "layer check"
# The suites spend some two thirds of their time waiting (on the database
# server, the programs they start, lock timeouts): twice as many run at once
# as there are cores.
test_jobs=$((jobs * 2))
failed_suites() { sed 's/^[0-9]*://' "$1/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | tr '\n' ' '; }
stage "tests (gcc)"
(cd build/ci && ctest -j "$test_jobs" --timeout 600 -LE flows) || fail "tests (gcc):" $(failed_suites build/ci)
# The programs themselves driven on X servers of their own, apart from the
# other suites: a window that sticks ends its flow by the flow's own limit,
# and the load of the other suites does not slow the flows' windows. Two at
# a time on any machine: each flow's X server and program want a core, and
# a flow's waits are limited.
stage "flows (gcc: the programs driven on Xvfb)"
(cd build/ci && ctest -j 2 -L flows) || fail "flows (gcc):" $(failed_suites build/ci)

if [ "$quick" != 1 ]; then
  stage "build (clang, ASan+UBSan, fuzz targets, header check)"
  # The sanitizers' reports need only file and line from the debug
  # information: line tables alone make the objects and executables a
  # fraction of full debug information's size, and their links that much
  # shorter. -O1 as the sanitizers advise: it costs the build about a third
  # more compile time, takes a quarter off the suites and runs the fuzz
  # targets two to four times as many inputs in their brief runs.
  asan_flags="-O1 -gline-tables-only"
  build build/asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    "-DCMAKE_C_FLAGS_DEBUG=$asan_flags" "-DCMAKE_CXX_FLAGS_DEBUG=$asan_flags" \
    -DCMAKE_BUILD_TYPE=Debug -DORLUND_SANITIZE=ON -DORLUND_FUZZ=ON -DORLUND_BENCH=OFF -DORLUND_HEADER_CHECK=ON \
    -DORLUND_TEST_PER_CASE=OFF -DORLUND_FLOWS=OFF
  stage "tests (ASan+UBSan)"
  (cd build/asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$root/tests/lsan.supp ctest -j "$test_jobs" --timeout 900) || fail "tests (ASan+UBSan):" $(failed_suites build/asan)
  stage "fuzz (brief runs)"
  # All targets within 70 seconds, each at most 20: a small machine gives
  # each less time, so that it does not spend most of its run fuzzing.
  bash scripts/fuzz.sh build/asan 20 70 || fail "fuzz (the target's lines say FAILED)"
  stage "benchmarks (short)"
  bash scripts/bench.sh build/ci || fail "benchmarks (one ended with an error)"
fi

stage "done"
printf '%s\n' "${stages[@]}"
echo "$(minutes $SECONDS)  total"
if [ -s "$ORLUND_RETRY_LOG" ]; then
  echo "== cases run twice"
  cat "$ORLUND_RETRY_LOG"
fi
if [ $status -ne 0 ]; then
  printf 'failed: %s\n' "${failed[@]}"
  echo "test.sh: FAILED"
fi
exit $status
