#!/usr/bin/env bash
# A program carries every name of its own that its modules bind to when it
# opens them. The linker keeps only what the program itself calls, so a
# module needing a function of the component that the program never calls
# would fail to load at its first use; this finds that at build time.
#   check-module-symbols.sh PROGRAM MODULE...
set -euo pipefail
program=${1:?usage: $0 PROGRAM MODULE...}
shift
defined=$(nm -D --defined-only "$program" | awk '{ print $NF }' | sort -u)
status=0
for module in "$@"; do
  # The program's own names: the component's namespace (see platform/kolt).
  missing=$(nm -D --undefined-only "$module" | awk '{ print $NF }' | grep -E '^_Z(N|T[VIS]N)4kolt' | sort -u |
    comm -23 - <(echo "$defined") || true)
  if [ -n "$missing" ]; then
    echo "check-module-symbols: $(basename "$program") lacks what $(basename "$module") binds to:" >&2
    echo "$missing" | c++filt >&2
    status=1
  fi
done
exit $status
