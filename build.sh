#!/usr/bin/env bash
# Set-up, build, start and test.
#   ./build.sh run    install what the programs need, build the programs only, start Kd4
#   ./build.sh test   install what is missing, build everything, run every test
#   ./build.sh asan   the tests but the generated matrices and hostile-input bounds again, in an
#                     AddressSanitizer + UBSan build with clang, with the fuzz targets' replays
#                     (CI runs it)
#   ./build.sh tsan   the viewer's tests (its layout thread and figure readers) in a clang
#                     ThreadSanitizer build, less those named in run_tsan (CI runs it)
#   ./build.sh bench  build and run the benchmarks
#   ./build.sh fuzz [seconds]  each fuzz target under libFuzzer for that long (default 600), on
#                     corpora seeded by the programs' own writers (build-fuzz/corpus/<target>)
set -euo pipefail
cd "$(dirname "$0")"

# What the programs need to build and run; the tests need TEST_PACKAGES as well.
PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev libgl-dev qt6-translations-l10n
          libdxflib-dev zlib1g-dev fonts-ipafont)
TEST_PACKAGES=(libgtest-dev libgmock-dev python3-ezdxf locales poppler-utils xvfb openbox libx11-dev libxtst-dev lld)
# The sanitizer suites' and the fuzzers' compiler.
CLANG_PACKAGES=(clang libclang-rt-14-dev)

install_missing() {  # <package>...
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

ensure_test_locale() {  # a decimal-comma locale for the C-locale number tests
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: de_DE.UTF-8 not generated" >&2
}

# Line tables only: enough for a sanitizer's or a crash's file and line, and the compiles are a
# quarter quicker than with full debugging information.
LINES_ONLY=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

# For the test builds and runs, glibc's malloc asks for transparent huge pages: where a page fault
# is dear (a virtual machine whose page tables the hypervisor keeps) the plain suite took a seventh
# less CPU time with them, clang's compiles a twentieth. (GCC allocates past malloc: no change.) The
# programs started by `run` and the benchmarks keep the system's default.
use_huge_pages() {
  export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
}

configure_and_build() {  # <build dir> [cmake args...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  # Two jobs more than cores, as ninja's own default: a compile waiting on the disk leaves its core
  # to another, and on a machine shared with other work the build keeps its share of the cores.
  local start=$SECONDS
  cmake --build "$dir" --parallel "$(( $(nproc) + 2 ))"
  echo "build.sh: $dir built in $(( SECONDS - start )) s"
}

run_tests() {  # <build dir> [ctest args...]
  local dir=$1; shift
  # Two more than cores, as the build: many tests spend part of their time waiting on a child
  # process, a window manager or a timer, and leave their core to another. A test that hangs is
  # ended and named by its progress, not by the clock (cmake/RunWhole.sh).
  local start=$SECONDS status=0
  ctest --test-dir "$dir" --output-on-failure --parallel "$(( $(nproc) + 2 ))" "$@" || status=$?
  echo "build.sh: $dir tests ran in $(( SECONDS - start )) s"
  [ "$status" -ne 0 ] || return 0
  # The interaction suite drives a real window manager, which on a heavily loaded machine can give a
  # window its focus later than the tests wait. When only those tests failed they run once more,
  # alone; any other failure stands.
  local failed="$dir/Testing/Temporary/LastTestsFailed.log"
  [ -s "$failed" ] || return 1
  local others
  others=$(cut -d: -f2- "$failed" | grep -vxF -f <(ctest --test-dir "$dir" -N -L interaction | sed -n 's/^ *Test *#[0-9]*: //p') || true)
  [ -z "$others" ] || return 1
  echo "== only interaction tests failed: running them once more, alone"
  ctest --test-dir "$dir" --output-on-failure --rerun-failed
}

# The viewer's tests in a ThreadSanitizer build, each in a process of its own (a race report names its test),
# two more at once than there are cores, as the build and ctest run; every test runs, and any that
# fails (a race is a failure) fails the command at the end. -O1 as for the address sanitizer. Left
# out: the hostile-input tests, which bound the work of one reader or layout (the plain build shows
# that; the sanitizer slows it twentyfold), but for the one of a figure still being read on another
# thread; and the tests that must start a program through QProcess (the close handshake between two
# viewers, the viewer's command line): Qt starts a child with a clone that shares the parent's
# memory, which the sanitizer's runtime mishandles, and what it reports after such a start proves
# little. The other tests start their children by fork and exec. And the two that write a whole PDF
# again for every place a write can fail (every write call, every file size limit): half the run's
# CPU time; a failure on the writer's thread is taken there by the one that fails where a page is
# painted, and those two run in the plain and the address sanitizer's builds. Built with clang, as
# the address sanitizer's build: a fifth less CPU time than GCC for these targets.
tsan_one() {  # <test binary> <test name>
  local log="build-tsan/${2//\//_}"
  # Under the tests' watch, as ctest runs them: a hang is ended and named (cmake/RunWhole.sh).
  QT_QPA_PLATFORM=offscreen \
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/support/tsan.supp" \
    bash cmake/RunWhole.sh - "build-tsan/tests/$1" --gtest_filter="$2" > "$log.log" 2>&1 ||
    { tail -n 60 "$log.log"; touch "$log.failed"; }
}
run_tsan() {
  if [ -f build-tsan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-tsan/CMakeCache.txt; then
    rm -rf build-tsan  # made by GCC before
  fi
  cmake -S . -B build-tsan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKD4_BUILD_TESTS=ON -DKD4_TSAN=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
  cmake --build build-tsan --parallel "$(( $(nproc) + 2 ))" --target test_viewer_render test_viewer_app
  rm -f build-tsan/*.failed
  local t
  export -f tsan_one
  for t in test_viewer_render test_viewer_app; do
    "build-tsan/tests/$t" --gtest_list_tests | awk -v t="$t" '/^[^ ]/ {s = $1} /^  / {print t, s $1}'
  done | grep -Ev ' Hostile(Figure|Layout)\.| CloseHandshake\.ASecondViewerOfTheReportMakesTheFirstLeave$| ZelvaProgram\.|\.DISABLED_' |
    grep -Ev ' (PdfOutput\.AWriteThatFailsAnywhereKeepsTheEarlierFileAndSaysWhy|ViewerWindow\.AWriteThatFailsKeepsTheEarlierPdfAndSaysWhy)$' |
    { cat; echo "test_viewer_render HostileLayout.AFigureBeingReadHoldsUpNoStep"; } |
    xargs -P "$(( $(nproc) + 2 ))" -L 1 bash -c 'tsan_one "$@"' tsan_one
  local failed
  failed=$(cd build-tsan && find . -maxdepth 1 -name '*.failed' -printf '%f ' | sed 's/\.failed / /g')
  if [ -n "$failed" ]; then
    printf 'tsan: failed (logs: build-tsan/<name>.log): %s\n' "$failed" >&2
    return 1
  fi
  echo "tsan: the viewer's tests pass without a race"
}

case "${1:-}" in
  run)   install_missing "${PACKAGES[@]}"; configure_and_build build -DKD4_BUILD_TESTS=OFF "${LINES_ONLY[@]}"
         if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
           echo "Kd4 is built (build/Kd4); starting it needs a desktop session (no DISPLAY or WAYLAND_DISPLAY here)." >&2
           exit 1
         fi
         exec ./build/Kd4 ;;
  test)  use_huge_pages; install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"; ensure_test_locale
         configure_and_build build -DKD4_BUILD_TESTS=ON "${LINES_ONLY[@]}"; run_tests build ;;
  asan)  use_huge_pages; install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"; ensure_test_locale
         # clang: a second compiler's view of every source (the fuzzers are built with it), and it
         # builds this tree with a quarter less CPU time than GCC. -O1 as the sanitizers advise: the suite
         # runs about twice as fast as unoptimized. Each test executable runs whole in one process,
         # its tests shuffled (cmake/Kd4Helpers.cmake), the interaction suite whole in its order.
         # The generated matrices and the hostile-input tests (label matrix) look for faults of many
         # projects and for bounds on work, which the plain build has already done: they stay out
         # but for the dialogs' grid matrix, and the fuzz targets' replays here take the hostile
         # inputs under the sanitizers. The windows' own code and its tests are in
         # (-DKD4_SANITIZE_WINDOWS=OFF leaves them out).
         if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-asan/CMakeCache.txt; then
           rm -rf build-asan  # made by GCC before
         fi
         configure_and_build build-asan -DCMAKE_CXX_COMPILER=clang++ -DKD4_BUILD_TESTS=ON -DKD4_SANITIZE=ON \
           -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
         # A quarantine of 16 MB rather than 256: a use after free of a test is of memory freed
         # moments before; the larger one cost the suite a fifth more CPU time in page faults.
         ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-asan ;;
  bench) install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
         configure_and_build build -DKD4_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=Release
         for b in build/bench/bench_*; do if [ -f "$b" ] && [ -x "$b" ]; then "$b"; fi; done ;;
  tsan)  use_huge_pages; install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"; ensure_test_locale
         run_tsan ;;
  fuzz)  install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"
         seconds=${2:-600}
         configure_and_build build -DKD4_BUILD_TESTS=ON   # the replay builds write the seeds
         cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKD4_FUZZ=ON -DKD4_BUILD_TESTS=OFF
         cmake --build build-fuzz --parallel 2 --target fuzz_all
         for t in project calc exchange library text report tateout work tables \
                  zelva_document zelva_layout zelva_dxf dxf_roundtrip; do
           corpus=build-fuzz/corpus/$t
           build/fuzz/fuzz_$t --write-seeds "$corpus"
           # Small inputs, thousands a second: the hostile seeds of megabytes are cut to their
           # first 8 KB, which keeps their kind; the bounded tests read them whole.
           max_len=8192
           echo "== fuzz_$t for ${seconds} s"
           build-fuzz/fuzz/fuzz_$t "$corpus" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len="$max_len" \
             -print_final_stats=1 -artifact_prefix="build-fuzz/$t-" 2>&1 | tee "build-fuzz/$t.log" | tail -n 12
         done ;;
  *) echo "usage: $0 run|test|asan|tsan|bench|fuzz [seconds]" >&2; exit 2 ;;
esac
