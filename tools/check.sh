#!/usr/bin/env bash
# Installs what the project needs, builds it three times and runs the tests:
#   1. a normal build: every test, and each test program once more whole in shuffled order
#      (the tests labelled 'shuffled');
#   2. AddressSanitizer + UndefinedBehaviorSanitizer: every test but the shuffled runs;
#   3. ThreadSanitizer: the whole program for a few hundred headless frames of presses and drags,
#      then the tests labelled 'threads', but the shuffled runs.
# Warnings are errors. The last line printed is ctest's summary of the last run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-debian.sh
jobs=$(nproc)
export SDL_AUDIODRIVER=dummy
export CTEST_OUTPUT_ON_FAILURE=1

# The program as it plays, with its worker threads (the slime's and decorations' jobs, the service
# stand-ins, sound) all running: headless, the input of tools/input/press-and-drag.txt (one finger,
# then two), two frames drawn and saved on the way.
whole_program_run() {
  local dir=$1
  local data
  data=$(mktemp -d)
  echo "=== ${dir}: the whole program, headless, presses and drags ==="
  "${dir}/app/squish" --headless --input tools/input/press-and-drag.txt --data-dir "${data}" \
    --capture "2.5:${data}/two-fingers.png" --screenshot "${data}/last.png"
  rm -rf "${data}"
}

# run_config DIR CTEST_ARGS CMAKE_ARGS...; with BEFORE_TESTS set, that function is called with DIR
# between the build and the tests.
run_config() {
  local dir=$1; shift
  local ctest_args=$1; shift
  echo "=== ${dir}: configure and build ==="
  cmake -S . -B "${dir}" -G Ninja -DSQUISH_WERROR=ON "$@" > "${dir}.configure.log" 2>&1 || { cat "${dir}.configure.log"; exit 1; }
  cmake --build "${dir}" -j "${jobs}"
  if [[ -n "${BEFORE_TESTS:-}" ]]; then "${BEFORE_TESTS}" "${dir}"; fi
  echo "=== ${dir}: tests ==="
  # shellcheck disable=SC2086
  (cd "${dir}" && ctest -j "${jobs}" --timeout 600 ${ctest_args})
}

mkdir -p build-ci
run_config build-ci/release "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_config build-ci/asan "-LE shuffled" -DCMAKE_BUILD_TYPE=Debug -DSQUISH_SANITIZE=address,undefined -DSQUISH_BENCH=OFF
# Mesa's software GL draws on the calling thread here: its own threads are not built for
# ThreadSanitizer, which cannot see how they hand work over.
LP_NUM_THREADS=0 TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 BEFORE_TESTS=whole_program_run \
  run_config build-ci/tsan "-L threads -LE shuffled" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSQUISH_SANITIZE=thread \
  -DSQUISH_THREAD_TESTS_ONLY=ON -DSQUISH_BENCH=OFF
