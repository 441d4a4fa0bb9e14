#!/usr/bin/env bash
# How ctest runs a GoogleTest suite (or one case of it):
#   run-suite.sh EXECUTABLE [ARGS...]
# With ORLUND_RETRY_FAILED=1 (the CI run), a suite that fails runs once more,
# but only the cases that failed and those a crash kept from running (one
# share of a suite split with GoogleTest's sharding: its failed cases, or
# after a crash the whole share); the suite passes when they pass then.
# Either way the cases are named, on the output and, with ORLUND_RETRY_LOG
# set, as a line of that file, so that a flaky case is seen although the run
# passed; a suite that fails again names what failed the second time. A
# failure that no case explains (a leak found at exit, a crash before the
# first case) runs the whole suite again.
set -u
exe=$1
shift
if [ "${ORLUND_RETRY_FAILED:-0}" != 1 ] || [ "${1:-}" = --gtest_list_tests ]; then
  exec "$exe" "$@"
fi
suite=$(basename "$exe")
[ -n "${GTEST_TOTAL_SHARDS:-}" ] && suite+=" (share $((GTEST_SHARD_INDEX + 1)) of $GTEST_TOTAL_SHARDS)"
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# The cases of a run's output (the file) that ended well, those that
# failed, and the one running when the process died; what failed as
# ": A, B".
read_cases() {
  passed=() failed=() running=
  while IFS= read -r line; do
    case $line in
      "[ RUN      ] "*) running=${line#\[ RUN      \] } ;;
      "[       OK ] "*" ms)" | "[  SKIPPED ] "*" ms)")
        passed+=("${line:13}"); passed[-1]=${passed[-1]% (*}; running= ;;
      "[  FAILED  ] "*" ms)")
        failed+=("${line:13}"); failed[-1]=${failed[-1]% (*}; failed[-1]=${failed[-1]%, where*}; running= ;;
    esac
  done <"$1"
  [ -n "$running" ] && failed+=("$running (crashed)")
  what=${failed[*]:+: $(printf '%s, ' "${failed[@]}")}
  what=${what%, }
}

"$exe" "$@" 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
[ "$rc" -eq 0 ] && exit 0
read_cases "$out"

again=("$@")
filtered=0
for a in "$@"; do case $a in --gtest_filter=*) filtered=1 ;; esac; done
if [ ${#failed[@]} -gt 0 ] && [ $filtered = 0 ] && [ ${#passed[@]} -gt 0 ]; then
  if [ -z "${GTEST_TOTAL_SHARDS:-}" ]; then
    # Everything but what passed: the failed cases and those never reached.
    again+=("--gtest_filter=-$(IFS=:; echo "${passed[*]}")")
  elif [ -z "$running" ]; then
    # One share of a suite (GoogleTest's sharding, which a filter would
    # share out afresh): the failed cases by name, unshared.
    again+=("--gtest_filter=$(IFS=:; echo "${failed[*]}")")
    unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX
  fi
  # A share that crashed runs whole again.
fi
first=$what
echo "run-suite: $suite failed (exit $rc)$first; running it again"
"$exe" "${again[@]}" 2>&1 | tee "$out"
rc2=${PIPESTATUS[0]}
if [ "$rc2" -eq 0 ]; then
  note="$suite: failed, then passed when run again$first"
else
  read_cases "$out"
  note="$suite: FAILED twice$what"
fi
echo "run-suite: $note"
[ -n "${ORLUND_RETRY_LOG:-}" ] && echo "$note" >>"$ORLUND_RETRY_LOG"
exit "$rc2"
