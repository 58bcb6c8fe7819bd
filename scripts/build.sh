#!/usr/bin/env bash
# Release build of the plug-in modules and the tools in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
scripts/configure.sh build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
