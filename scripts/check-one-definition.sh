#!/usr/bin/env bash
# Every global function and object is defined by one library only. Two
# static libraries defining one name link without a word: whichever the
# linker meets first wins, so the other definition is silently dead.
#   check-one-definition.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
dups=$(find "$build" -name '*.a' -print0 |
  while IFS= read -r -d '' lib; do
    nm --defined-only -g "$lib" 2>/dev/null | awk -v lib="${lib#"$build"/}" '$2 ~ /^[TDBR]$/ { print lib "\t" $3 }'
  done | sort -u | sort -t$'\t' -k2,2 |
  awk -F'\t' '$2 == prev && $1 != prevlib { print prevlib " and " $1 ": " $2 } { prev = $2; prevlib = $1 }')
if [ -n "$dups" ]; then
  echo "check-one-definition: names defined by more than one library:" >&2
  echo "$dups" | c++filt >&2
  exit 1
fi
