#!/usr/bin/env bash
# The shipped programs carry nothing only tests reach: no function or data of the waypoints' test
# side or of the holds, switches and counters tests once reached inside them (their waypoints are
# hidden weak references, resolved to nothing when the program is linked: not even their names
# stay), nor the environment variable that set a figure budget.
#   NoTestSeams.sh <program>...
set -u
symbols='waypoints::|testsupport::|Hold(TasksAt|Reading|Figures)|LimitSteps|FileCalls|EarthLoadsMade|earthLoadsMade|holdAt'
status=0
for program in "$@"; do
  found=$(nm -C "$program" | grep -E "$symbols")
  if [ -n "$found" ]; then
    printf '%s defines what only tests reach:\n%s\n' "$program" "$found" >&2
    status=1
  fi
  if grep -aq -E 'FIGURE_MEGABYTES' "$program"; then
    printf '%s reads a figure budget from its environment\n' "$program" >&2
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "no test seams in: $*"
exit "$status"
