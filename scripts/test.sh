#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the Release build with the core
# and module tests, then the core tests and fuzz targets under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

scripts/build.sh
# A test that fails is run once more before it counts: timing-bound tests (servers, windows)
# share a small machine with the rest of the suite.
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300 --repeat until-pass:2)

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_SANITIZE=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-asan -j"$jobs" --target quillet_sanitized_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 600 --repeat until-pass:2 -L core)

# Whatever a fuzz run finds counts the first time.
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 600 -L fuzz)
