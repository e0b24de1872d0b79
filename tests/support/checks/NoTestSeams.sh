#!/usr/bin/env bash
# The shipped programs carry nothing only tests reach: no function or data that the tests' own
# libraries define (their waypoints' test side, the holds, switches and counters of the tests; the
# programs' own waypoints are hidden weak references, resolved to nothing when a program is linked:
# not even their names stay), nor the environment variable that set a figure budget.
#   NoTestSeams.sh <library or object of the tests>... -- <program>...
# What a library defines is its global symbols of its own (not the weak ones, which are the inline
# functions and templates it shares with whatever else compiles the same headers), and not main;
# a program holds a symbol it defines or refers to weakly.
set -u
support=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  support+=("$1")
  shift
done
shift
if [ ${#support[@]} -eq 0 ] || [ $# -eq 0 ]; then
  echo "usage: $0 <library or object of the tests>... -- <program>..." >&2
  exit 2
fi
defined=$(mktemp) || exit 2
trap 'rm -f "$defined"' EXIT
nm -g --defined-only "${support[@]}" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBRGSi]$/ && $3 != "main" {print $3}' |
  sort -u > "$defined"
if [ ! -s "$defined" ]; then
  echo "no symbols read from: ${support[*]}" >&2
  exit 2
fi
status=0
for program in "$@"; do
  held=$(nm "$program" | awk '$1 !~ /^U$/ && NF >= 2 {print $NF}' | sed 's/@.*//' | sort -u | comm -12 - "$defined")
  if [ -n "$held" ]; then
    printf '%s holds what only tests reach:\n%s\n' "$program" "$(c++filt <<<"$held")" >&2
    status=1
  fi
  if grep -aq -E 'FIGURE_MEGABYTES' "$program"; then
    printf '%s reads a figure budget from its environment\n' "$program" >&2
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "no test seams in: $*"
exit "$status"
