#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the Release build with the core and
# module tests; the core tests and fuzz targets under AddressSanitizer and
# UndefinedBehaviorSanitizer; the concurrency tests under ThreadSanitizer.
#
# Every test runs once and a failure counts the first time: a race shows itself only now
# and then, and a second chance would hide it. Only tests labelled `retry` (they wait on a
# local server or a window under Xvfb, on a machine shared with the rest of the suite) are
# run again once when they fail.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

run_tests() {
    local dir=$1 timeout=$2
    shift 2
    (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout "$timeout" -LE retry "$@")
    (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout "$timeout" -L retry --repeat until-pass:2 "$@")
}

scripts/build.sh
run_tests build 300

scripts/configure.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-asan -j"$jobs" --target quillet_sanitized_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 600 -L core -LE retry)
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 600 -L core -L retry --repeat until-pass:2)

# Whatever a fuzz run finds counts the first time.
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 600 -L fuzz)

scripts/configure.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_SANITIZE_THREAD=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-tsan -j"$jobs" --target quillet_thread_sanitized_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
(cd build-tsan && ctest --output-on-failure -j"$jobs" --timeout 900 -L concurrency)
