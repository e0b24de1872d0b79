#!/usr/bin/env bash
# Runs a test executable whole, as ctest's shuffled runs do (cmake/Kd4Helpers.cmake). When the run
# ends before GoogleTest's closing summary (a signal, a sanitizer's report, an exit inside a test),
# the tests it did not reach run in a further run without the one it ended in, and so on until a
# run ends whole: one fault does not hide the tests after it. Each is named, and the run fails.
#   RunWhole.sh <log> <executable> <GoogleTest arguments...>
# <log>: where the output is kept to be read (with <log>.filter beside it), in the build folder.
set -u
log=$1 exe=$2
shift 2
args=() filter="*" listing=()
for a in "$@"; do
  case $a in
    --gtest_filter=*) filter=${a#--gtest_filter=} ;;
    *) args+=("$a") ;;
  esac
  [ "$a" = --gtest_also_run_disabled_tests ] && listing+=("$a")
done

# Runs the executable with the arguments given; its status.
run() {  # <gtest filter arguments...>
  "$exe" "${args[@]}" "$@" 2>&1 | tee "$log"
  return "${PIPESTATUS[0]}"
}
ended_whole() { grep -Eq '^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran\.' "$log"; }
# The test a run ended in: the last one started and not ended.
ended_in() {
  awk '/^\[ RUN      \] / {t = $4} /^\[ +(OK|FAILED|SKIPPED) +\] / && $NF ~ /\)$/ {t = ""} END {print t}' "$log"
}
started() { sed -n 's/^\[ RUN      \] //p' "$log"; }

status=0
run "--gtest_filter=$filter" || status=$?
ended_whole && exit "$status"

# The tests of this run (of its shard, when sharded), in GoogleTest's order before the shuffle.
left=$("$exe" --gtest_list_tests "--gtest_filter=$filter" "${listing[@]}" |
       awk '/^[^ ]/ {s = $1} /^  / {print s $1}' |
       awk -v n="${GTEST_TOTAL_SHARDS:-1}" -v i="${GTEST_SHARD_INDEX:-0}" '(NR - 1) % n == i')
unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX
report=()
while :; do
  ended=$(ended_in)
  how="exit $status"
  [ "$status" -gt 128 ] && how="signal $(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
  report+=("${ended:-(before any test)}: the run ended in it ($how)")
  ran=$(started)
  [ -n "$ran" ] || break  # ended before its first test: a further run would too
  left=$(grep -vxF -f <(echo "$ran") <<<"$left" || true)
  [ -n "$left" ] || break
  report+=("  not reached, run again without it: $(wc -l <<<"$left") tests")
  while IFS= read -r t; do report+=("    $t"); done <<<"$left"
  # (A file: the names of thousands of tests pass the length of one argument.)
  printf -- '--gtest_filter=%s\n' "$(paste -sd: <<<"$left")" > "$log.filter"
  echo "== RunWhole: running the tests the run did not reach"
  status=0
  run "--gtest_flagfile=$log.filter" || status=$?
  ended_whole && break
done
printf 'RunWhole: %s\n' "${report[@]}"
exit 1
