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
# A run hangs when its processes (the executable and every process it started) stay idle, neither
# working nor waiting for a CPU (their run delay, which a loaded machine stretches), for
# KD4_HANG_SECONDS (default 600) in one test or one stretch outside the tests (a suite's or the
# environment's set-up, the executable's start), however they wait: blocked, sleeping, or polling
# (a sleep between polls is idle); or when such a stretch takes more than KD4_HANG_CPU_SECONDS of
# their CPU time (default 1800, far above any test's need): a spin. Never by the time it has been
# running, which a loaded machine stretches.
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

# The run's own processes, followed from its executable down (each thread's children) and, once
# seen, also after their parents have gone; read without starting a process, so that watching
# costs little beside the run: p_cpu, their CPU time in clock ticks (those they waited for
# included), and p_delay, the nanoseconds their threads waited for a CPU.
declare -A known=()
probe() {  # <pid>
  local -A seen=()
  local queue=("$1" "${!known[@]}") p line f t s kids
  p_cpu=0 p_delay=0
  while [ ${#queue[@]} -gt 0 ]; do
    p=${queue[-1]}
    unset 'queue[-1]'
    [ -z "${seen[$p]:-}" ] || continue
    seen[$p]=1
    if ! read -r line 2>/dev/null < "/proc/$p/stat"; then
      unset 'known[$p]'
      continue
    fi
    read -ra f <<<"${line##*) }"
    # (A number used again by another process since: not ours.)
    if [ "${known[$p]:-${f[19]}}" != "${f[19]}" ]; then
      unset 'known[$p]'
      continue
    fi
    known[$p]=${f[19]}
    p_cpu=$(( p_cpu + f[11] + f[12] + f[13] + f[14] ))
    for t in "/proc/$p/task/"*; do
      read -r _ s _ 2>/dev/null < "$t/schedstat" && p_delay=$(( p_delay + s ))
      kids=""
      read -r kids 2>/dev/null < "$t/children"  # (a line with no end)
      queue+=($kids)
    done
  done
}

# Where the run stands, from its output: in a test (its name), in a suite before its first test
# (its SetUpTestSuite), after a test (its suite's TearDownTestSuite), in the global environment's
# set-up or tear-down, or at the start, before GoogleTest printed anything (static initialisers,
# main). pos_after <line> moves pos past one line of the output.
pos_after() {  # <line>
  local f
  case $1 in
    "[ RUN      ] "*) read -ra f <<<"$1"; pos=${f[3]-} ;;
    "[----------] Global test environment set-up"*) pos="in the global test environment set-up" ;;
    "[----------] Global test environment tear-down"*) pos="in the global test environment tear-down" ;;
    "[----------] "*)
      if [[ $1 =~ ^\[----------\]\ [0-9]+\ tests?\ from\  ]]; then
        read -ra f <<<"$1"
        [[ $1 == *" ms total)" ]] && pos="after suite ${f[4]%,}" || pos="in the set-up of suite ${f[4]%,}"
      fi ;;
    "["*)
      if [[ $1 =~ ^\[\ +(OK|FAILED|SKIPPED)\ +\]\  ]]; then
        read -ra f <<<"$1"
        [[ ${f[-1]} == *")" ]] && pos="after ${f[3]} (in the tear-down of suite ${f[3]%%.*})"
      fi ;;
  esac
}
position() {
  local pos="" line
  while IFS= read -r line || [ -n "$line" ]; do pos_after "$line"; done < "$log"
  echo "${pos:-at the start, before any test (static initialisers, main)}"
}

# Watches the run: one that hangs (above) has its process group ended and is written to <log>.hung.
# Once a second it reads what the run wrote since (a line cut short waits for its end) and its
# processes' times: the span's idle part is the clock's time less their CPU time and their wait
# for a CPU (the sum over threads and processes: work on several at once hides idle time, never
# makes it).
watch_hang() {  # <pid>
  local pos="" where="" line="" part="" tick_fd log_fd
  local idle=0 stretch_cpu=0 cpu delay wall d
  local bound_idle=$(( hang * 1000000 )) bound_cpu=$(( cpu_bound * tick ))
  # A wait of a second without a process of its own: a read from a pipe nobody writes.
  exec {tick_fd}<> <(:) {log_fd}< "$log"
  probe "$1"
  cpu=$p_cpu delay=$p_delay wall=${EPOCHREALTIME/[.,]/}
  while kill -0 "$1" 2>/dev/null; do
    read -r -t 1 -u "$tick_fd" _
    while IFS= read -r -u "$log_fd" line; do pos_after "$part$line"; part=""; done
    part+=$line
    probe "$1"
    d=${EPOCHREALTIME/[.,]/}
    local d_wall=$(( d - wall )) d_cpu=$(( p_cpu > cpu ? p_cpu - cpu : 0 ))
    local d_delay=$(( p_delay > delay ? p_delay - delay : 0 ))
    cpu=$p_cpu delay=$p_delay wall=$d
    if [ "$pos" != "$where" ]; then
      where=$pos idle=0 stretch_cpu=0
    fi
    stretch_cpu=$(( stretch_cpu + d_cpu ))
    d=$(( d_wall - d_cpu * 1000000 / tick - d_delay / 1000 ))
    [ "$d" -le 0 ] || idle=$(( idle + d ))
    local why=""
    if [ "$idle" -ge "$bound_idle" ]; then
      why="idle for $hang s, neither working nor waiting for a CPU"
    elif [ "$stretch_cpu" -gt "$bound_cpu" ]; then
      why="took more than $cpu_bound s of CPU time"
    fi
    if [ -n "$why" ]; then
      printf '%s\n%s\n' "${where:-at the start, before any test (static initialisers, main)}" "$why" > "$log.hung"
      kill -TERM -- "-$1" 2>/dev/null
      for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; read -r -t 0.1 -u "$tick_fd" _; done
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
