#!/usr/bin/env bash
# Builds the project with its tests (AddressSanitizer and UndefinedBehaviorSanitizer on by default, in build/test;
# ORV_SANITIZE=0 turns them off, in build/test-plain; CI runs that) and runs every test under Xvfb with software OpenGL.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup-deps.sh

# Share compiled objects between checkouts in other folders (CI clones elsewhere).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

SANITIZE=${ORV_SANITIZE:-1}
# The two builds keep folders of their own, so that changing from one to the other compiles nothing again.
DEFAULT_BUILD_DIR=build/test
[ "$SANITIZE" = "1" ] || DEFAULT_BUILD_DIR=build/test-plain
BUILD_DIR=${ORV_TEST_BUILD_DIR:-$DEFAULT_BUILD_DIR}
JOBS=${ORV_JOBS:-$(nproc)}
SAN_FLAG=OFF
[ "$SANITIZE" = "1" ] && SAN_FLAG=ON
# Unity build: each library compiles in a few large batches (clean builds, CI); ORV_UNITY_BUILD=0 turns it off.
UNITY_FLAG=ON
[ "${ORV_UNITY_BUILD:-1}" = "0" ] && UNITY_FLAG=OFF

# Debug information is line tables only (-g1): sanitizer reports and backtraces keep file and line, and the
# libraries compile a fifth faster.
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" \
  -DORV_SANITIZE=$SAN_FLAG -DORV_UNITY_BUILD=$UNITY_FLAG -DORV_BUILD_TESTS=ON -DORV_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

export LIBGL_ALWAYS_SOFTWARE=1
# Software GL without rasteriser threads: LeakSanitizer stops every thread at exit, and Mesa's
# worker threads racing that stop made it crash now and then.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
# LeakSanitizer does not read thread-local storage: its tracer crashed now and then reading that of a driver
# thread ending at exit. Objects held only there then count as leaked (stricter, never hiding one); the system
# libraries' ones are suppressed.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0:use_tls=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# ctest starts the entries it knows to be longest first, from the run times it records in the build folder. A
# fresh folder (a clone, CI) has none, and entries would start in the order they are listed, the longest maybe last
# and alone on one processor: it starts from the project's record (scripts/ctest-costs.txt, a recorded run: only
# the order of its figures matters), which later runs replace with their own.
COSTS="$BUILD_DIR/Testing/Temporary/CTestCostData.txt"
if [ ! -f "$COSTS" ]; then
  mkdir -p "$(dirname "$COSTS")"
  cp scripts/ctest-costs.txt "$COSTS"
fi

# Xvfb for the GL and widget tests; ctest's summary is the last thing printed, and a test that fails
# fails the run: nothing is run again. A run that finds no tests (a filter matching nothing, a build
# without its test files) fails too. -noreset: an X server otherwise resets whenever its last client
# leaves, and a test process that connected during that reset could not open the display (3 in 2,000
# short clients at 8 at a time; none with -noreset).
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j "$JOBS" --timeout 600
