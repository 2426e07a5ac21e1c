#!/usr/bin/env bash
# Installs what the project needs, builds it three times and runs the tests:
#   1. a normal build: every test, and each test program once more whole in shuffled order
#      (the tests labelled 'shuffled');
#   2. AddressSanitizer + UndefinedBehaviorSanitizer: every test but the shuffled runs;
#   3. ThreadSanitizer: the tests labelled 'threads', but the shuffled runs.
# Warnings are errors. The last line printed is ctest's summary of the last run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-debian.sh
jobs=$(nproc)
export SDL_AUDIODRIVER=dummy
export CTEST_OUTPUT_ON_FAILURE=1

run_config() {
  local dir=$1; shift
  local ctest_args=$1; shift
  echo "=== ${dir}: configure and build ==="
  cmake -S . -B "${dir}" -G Ninja -DSQUISH_WERROR=ON "$@" > "${dir}.configure.log" 2>&1 || { cat "${dir}.configure.log"; exit 1; }
  cmake --build "${dir}" -j "${jobs}"
  echo "=== ${dir}: tests ==="
  # shellcheck disable=SC2086
  (cd "${dir}" && ctest -j "${jobs}" --timeout 600 ${ctest_args})
}

mkdir -p build-ci
run_config build-ci/release "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_config build-ci/asan "-LE shuffled" -DCMAKE_BUILD_TYPE=Debug -DSQUISH_SANITIZE=address,undefined -DSQUISH_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  run_config build-ci/tsan "-L threads -LE shuffled" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSQUISH_SANITIZE=thread \
  -DSQUISH_THREAD_TESTS_ONLY=ON -DSQUISH_BENCH=OFF
