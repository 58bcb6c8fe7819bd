#!/usr/bin/env bash
# Builds the module and the benchmark in Release and runs it on one core.
#   scripts/bench.sh [quillet-bench options, e.g. --seconds 10 --only defaults]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${QUILLET_BENCH_BUILD:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillet-bench

bench="$build/tools/bench/quillet-bench"

if command -v taskset >/dev/null 2>&1; then
    exec taskset -c 0 "$bench" "$@"
fi

exec "$bench" "$@"
