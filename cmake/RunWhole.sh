#!/usr/bin/env bash
# Runs a test executable whole, as ctest's shuffled runs do (cmake/Kd4Helpers.cmake). When the run
# ends before GoogleTest's closing summary (a signal, a sanitizer's report, an exit inside a test,
# a test that hangs), the tests it did not reach run in a further run without the one it ended in,
# and so on until a run ends whole: one fault does not hide the tests after it. Each is named, and
# the run fails.
#   RunWhole.sh <log> <executable> <GoogleTest arguments...>
# <log>: where the output is kept to be read (with <log>.filter beside it), in the build folder.
# A test still running after KD4_HANG_SECONDS (default 600, a quarter of ctest's time-out for these
# runs) hangs: its process (and what it started in its process group) is ended and the run goes on
# as after a crash. The bound is far above what a test takes on a loaded machine: it bounds no speed.
set -u
log=$1 exe=$2
shift 2
hang=${KD4_HANG_SECONDS:-600}
args=() filter="*" listing=() disabled=0
for a in "$@"; do
  case $a in
    --gtest_filter=*) filter=${a#--gtest_filter=} ;;
    *) args+=("$a") ;;
  esac
  [ "$a" = --gtest_also_run_disabled_tests ] && listing+=("$a") && disabled=1
done

# Watches the test running in the log: one that runs past the bound ends the process group of pid
# (SIGTERM, SIGKILL after five seconds) and is written to <log>.hung.
watch_hang() {  # <pid>
  local current="" since=$SECONDS now
  while kill -0 "$1" 2>/dev/null; do
    sleep 1
    now=$(ended_in)
    if [ "$now" != "$current" ]; then
      current=$now since=$SECONDS
    elif [ -n "$current" ] && [ $((SECONDS - since)) -ge "$hang" ]; then
      echo "$current" > "$log.hung"
      kill -TERM -- "-$1" 2>/dev/null
      for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
      kill -KILL -- "-$1" 2>/dev/null
      return 0
    fi
  done
}

# Runs the executable with the arguments given, in a process group of its own (job control), its
# output shown as it comes; its status.
run() {  # <gtest filter arguments...>
  rm -f "$log.hung"
  : > "$log"
  set -m
  "$exe" "${args[@]}" "$@" > "$log" 2>&1 &
  local pid=$!
  set +m
  tail -n +1 -s 0.2 -f --pid="$pid" "$log" &
  local shown=$!
  watch_hang "$pid" &
  local watcher=$!
  running=$pid
  local status=0
  wait "$pid" || status=$?
  running=
  kill "$watcher" 2>/dev/null
  wait "$watcher" "$shown" 2>/dev/null
  return "$status"
}
# Stopped, the run ends the tests' process group as well (it is not the one a terminal signals).
running=""
stopped() {  # <status>
  [ -z "$running" ] || kill -TERM -- "-$running" 2>/dev/null
  exit "$1"
}
trap 'stopped 143' TERM
trap 'stopped 130' INT
trap 'stopped 129' HUP
ended_whole() { grep -Eq '^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran\.' "$log"; }
# The test a run ended in: the last one started and not ended.
ended_in() {
  awk '/^\[ RUN      \] / {t = $4} /^\[ +(OK|FAILED|SKIPPED) +\] / && $NF ~ /\)$/ {t = ""} END {print t}' "$log"
}
started() { sed -n 's/^\[ RUN      \] //p' "$log"; }

status=0
run "--gtest_filter=$filter" || status=$?
[ -e "$log.hung" ] || ! ended_whole || exit "$status"

# The tests of this run (of its shard, when sharded), in GoogleTest's order before the shuffle:
# those it runs, so not the disabled ones unless asked for (nor do they count in the shards' split).
left=$("$exe" --gtest_list_tests "--gtest_filter=$filter" "${listing[@]}" |
       awk '/^[^ ]/ {s = $1} /^  / {print s $1}' |
       awk -v all="$disabled" 'function off(n) { return n ~ /^DISABLED_/ || n ~ /\/DISABLED_/ }
                               { s = substr($0, 1, index($0, ".") - 1); t = substr($0, index($0, ".") + 1) }
                               all || !(off(s) || off(t))' |
       awk -v n="${GTEST_TOTAL_SHARDS:-1}" -v i="${GTEST_SHARD_INDEX:-0}" '(NR - 1) % n == i')
unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX
report=()
while :; do
  ended=$(ended_in)
  how="exit $status"
  [ "$status" -gt 128 ] && how="signal $(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
  [ -e "$log.hung" ] && how="hung: still running after $hang s, ended"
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
  [ -e "$log.hung" ] || ! ended_whole || break
done
rm -f "$log.hung"
printf 'RunWhole: %s\n' "${report[@]}"
exit 1
