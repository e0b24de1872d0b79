#!/usr/bin/env bash
# The tests' watch (cmake/RunWhole.sh) beside the run it watches: the CPU time of a test
# executable's whole run, its tests shuffled as ctest runs them, unwatched and under the watch in
# turns, and the watched run's CPU time over the unwatched one's (the best of each); and the watch's
# own CPU time a second, watching a run that only waits (a figure the tests' own spread does not
# blur), with the share of the unwatched run that makes over its time.
#   bench_watch [<test executable> [<rounds>]]   (default: the tests of the main program's model, 3)
set -u
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../tests/test_main_model}
rounds=${2:-3}
runner=@CMAKE_SOURCE_DIR@/cmake/RunWhole.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export TMPDIR=$tmp LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen

# The CPU seconds (user and system) of a command and of every process it waited for.
cpu() {
  bash -c '"$@" > /dev/null 2>&1; times' cpu "$@" |
    awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%.2f\n", t }'
}

best_plain="" best_watched=""
for r in $(seq "$rounds"); do
  plain=$(cpu "$exe" --gtest_shuffle --gtest_random_seed="$r")
  watched=$(cpu bash "$runner" "$tmp/run.log" "$exe" --gtest_shuffle --gtest_random_seed="$r")
  printf 'bench_watch: %s round %d: %s CPU-s unwatched, %s watched\n' "$(basename "$exe")" "$r" "$plain" "$watched"
  best_plain=$(awk -v a="$best_plain" -v b="$plain" 'BEGIN { print (a == "" || b < a) ? b : a }')
  best_watched=$(awk -v a="$best_watched" -v b="$watched" 'BEGIN { print (a == "" || b < a) ? b : a }')
done
seconds=20
idle=$(cpu sleep "$seconds")
watching=$(cpu bash "$runner" - sleep "$seconds")
start=$(date +%s.%N)
cpu "$exe" --gtest_shuffle > /dev/null
wall=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')
awk -v i="$idle" -v w="$watching" -v s="$seconds" -v p="$best_plain" -v t="$wall" -v n="$(basename "$exe")" \
  'BEGIN { c = (w - i) / s; printf "bench_watch: the watch takes %.1f ms of CPU time a second (%.1f%% of a core); over a %.0f s run of %s: %.3fx\n", c * 1000, c * 100, t, n, (p + c * t) / p }'
awk -v p="$best_plain" -v w="$best_watched" -v n="$(basename "$exe")" \
  'BEGIN { printf "bench_watch: %s best %.2f CPU-s unwatched, %.2f watched: %.3fx\n", n, p, w, w / p }'
