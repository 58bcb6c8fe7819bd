#!/usr/bin/env bash
# Configures a build folder: scripts/configure.sh DIR [CMAKE ARGUMENTS...]
#
# A new folder is made with Ninja where it is installed: Ninja compiles a target's files while
# the libraries it links are still being built, so no core waits on the last of JUCE's modules.
# A folder made before keeps the generator it was made with.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$1
shift
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja > /dev/null; then
    set -- -G Ninja "$@"
fi
cmake -S . -B "$dir" "$@"
