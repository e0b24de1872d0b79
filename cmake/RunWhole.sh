#!/usr/bin/env bash
# Runs a test executable whole, as ctest's shuffled runs do (cmake/Kd4Helpers.cmake). When the run
# ends before GoogleTest's closing summary (a signal, a sanitizer's report, an exit inside a test,
# a hang), the tests it did not reach run in a further run without the one it ended in (without
# the whole suite when it ended in a suite's set-up or tear-down), and so on until a run ends whole:
# one fault does not hide the tests after it. Each is named, and the run fails.
#   RunWhole.sh <log> <executable> <GoogleTest arguments...>
# <log>: where the output is kept to be read (with <log>.filter beside it), in the build folder.
# With "-" for <log> the executable runs once, as given, under the same watch (ctest's tests of one
# test each, and their listing): a hang is named and fails it.
# A run hangs when its processes (the executable's process group and every process it started)
# take no CPU time (under a thousandth of the span) for KD4_HANG_SECONDS (default 600), or when
# one test, or one stretch outside the tests (a suite's or the environment's set-up, the
# executable's start), takes more than KD4_HANG_CPU_SECONDS of their CPU time (default 1800, far
# above any test's need): never by the time it has been running, which a loaded machine stretches.
# The run is then ended (SIGTERM, SIGKILL after five seconds) and goes on as after a crash.
set -u
log=$1 exe=$2
shift 2
hang=${KD4_HANG_SECONDS:-600}
cpu_bound=${KD4_HANG_CPU_SECONDS:-1800}
tick=$(getconf CLK_TCK)
args=() filter="*" listing=() disabled=0 once=0
[ "$log" = - ] && once=1
for a in "$@"; do
  case $a in
    --gtest_filter=*) [ "$once" -eq 1 ] && args+=("$a") || filter=${a#--gtest_filter=} ;;
    *) args+=("$a") ;;
  esac
  [ "$a" = --gtest_also_run_disabled_tests ] && listing+=("$a") && disabled=1
done
if [ "$once" -eq 1 ]; then
  log=$(mktemp "${TMPDIR:-/tmp}/kd4-watched.XXXXXX") || exit 1
fi

# The CPU time, in clock ticks, of the process group <pid> leads and of every process descended
# from <pid>, those they waited for included.
cpu_ticks() {  # <pid>
  cat /proc/[0-9]*/stat 2>/dev/null | awk -v g="$1" '
    { pid = $1; rest = $0; sub(/^.*\) /, "", rest); split(rest, f, " ")
      parent[pid] = f[2]; group[pid] = f[3]; t[pid] = f[12] + f[13] + f[14] + f[15] }
    END { sum = 0
          for (p in t) {
            q = p; ours = group[p] == g
            for (k = 0; !ours && k < 100 && (q in parent); k++) { if (q == g) ours = 1; q = parent[q] }
            if (ours) sum += t[p]
          }
          print sum }'
}

# Where the run stands, from its output: in a test (its name), in a suite before its first test
# (its SetUpTestSuite), after a test (its suite's TearDownTestSuite), in the global environment's
# set-up or tear-down, or at the start, before GoogleTest printed anything (static initialisers,
# main).
position() {
  awk '
    /^\[ RUN      \] / { p = $4; next }
    /^\[ +(OK|FAILED|SKIPPED) +\] / && $NF ~ /\)$/ { s = $4; sub(/\..*$/, "", s); p = "after " $4 " (in the tear-down of suite " s ")"; next }
    /^\[----------\] [0-9]+ tests? from / { s = $5; sub(/,$/, "", s)
                                            p = $0 ~ / ms total\)$/ ? "after suite " s : "in the set-up of suite " s; next }
    /^\[----------\] Global test environment set-up/ { p = "in the global test environment set-up"; next }
    /^\[----------\] Global test environment tear-down/ { p = "in the global test environment tear-down"; next }
    END { print p == "" ? "at the start, before any test (static initialisers, main)" : p }' "$log"
}

# Watches the run: one that hangs (above) has its process group ended and is written to <log>.hung.
watch_hang() {  # <pid>
  local where="" since_cpu=0 since=$SECONDS stretch_cpu=0 now pos
  local least=$(( hang * tick / 1000 ))
  [ "$least" -ge 1 ] || least=1
  while kill -0 "$1" 2>/dev/null; do
    sleep 1
    now=$(cpu_ticks "$1")
    pos=$(position)
    if [ "$pos" != "$where" ]; then
      where=$pos stretch_cpu=$now
    fi
    if [ $((now - since_cpu)) -ge "$least" ]; then
      since_cpu=$now since=$SECONDS
    fi
    local why=""
    if [ $((SECONDS - since)) -ge "$hang" ]; then
      why="took no CPU time for $hang s"
    elif [ $((now - stretch_cpu)) -gt $((cpu_bound * tick)) ]; then
      why="took more than $cpu_bound s of CPU time"
    fi
    if [ -n "$why" ]; then
      printf '%s\n%s\n' "$where" "$why" > "$log.hung"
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
  # (Run once, its errors stay apart from its output, which a listing of its tests is read from.)
  if [ "$once" -eq 1 ]; then
    "$exe" "${args[@]}" "$@" > "$log" &
  else
    "$exe" "${args[@]}" "$@" > "$log" 2>&1 &
  fi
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
  [ "$once" -eq 0 ] || rm -f "$log" "$log.hung"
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
# How the last run ended.
how_ended() {  # <status>
  if [ -e "$log.hung" ]; then
    echo "hung: $(sed -n 2p "$log.hung"), ended"
  elif [ "$1" -gt 128 ]; then
    echo "signal $(kill -l $(($1 - 128)) 2>/dev/null || echo $(($1 - 128)))"
  else
    echo "exit $1"
  fi
}

status=0
if [ "$once" -eq 1 ]; then
  run || status=$?
  if [ -e "$log.hung" ]; then
    printf 'RunWhole: %s: the run ended there (%s)\n' "$(sed -n 1p "$log.hung")" "$(how_ended "$status")"
    status=1
  fi
  rm -f "$log" "$log.hung"
  exit "$status"
fi
run "--gtest_filter=$filter" || status=$?
[ -e "$log.hung" ] || ! ended_whole || exit "$status"
# Ended before GoogleTest began (a static initialiser, main): so would the listing, and every run.
case $(position) in
  "at the start"*)
    printf 'RunWhole: %s: the run ended there (%s)\n' "$(position)" "$(how_ended "$status")"
    rm -f "$log.hung"
    exit 1 ;;
esac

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
  how=$(how_ended "$status")
  # Ended outside a test in a suite's set-up or tear-down: the suite's tests not run go with it.
  suite=""
  if [ -z "$ended" ]; then
    where=$(position)
    case $where in
      "in the set-up of suite "*) suite=${where#in the set-up of suite } ;;
      "after "*" (in the tear-down of suite "*) suite=${where##* suite } suite=${suite%)} ;;
    esac
    report+=("$where: the run ended there ($how)")
  else
    report+=("$ended: the run ended in it ($how)")
  fi
  gone=$(started)
  dropped=""
  if [ -n "$suite" ]; then
    dropped=$(awk -v s="$suite." 'index($0, s) == 1' <<<"$left" | grep -vxF -f <(echo "$gone") || true)
    gone+=$'\n'$dropped
  fi
  if [ -n "$dropped" ]; then
    report+=("  not run, with their suite: $(wc -l <<<"$dropped") tests")
    while IFS= read -r t; do report+=("    $t"); done <<<"$dropped"
  fi
  before=$(wc -l <<<"$left")
  left=$(grep -vxF -f <(echo "$gone") <<<"$left" || true)
  # Ended where a further run would end again (the environment's set-up).
  [ -n "$left" ] && [ "$(wc -l <<<"$left")" -lt "$before" ] || break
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
