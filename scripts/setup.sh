#!/usr/bin/env bash
# Installs the dependencies, builds and installs the plug-in, and renders a demo
# through the freshly built module: out/quillet-demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh
cmake --install build

mkdir -p out
build/tools/host/quillet-host \
    --plugin build/Quillet_artefacts/Release/VST3/Quillet.vst3 \
    --rate 48000 --block 512 --tempo 120 --playing \
    --signal demo --seconds 6 \
    --set "Echo Mix=0.5" --set-text "Echo Tail=40" --set "Echo Ping Pong=1" \
    --output out/quillet-demo.wav

echo "Installed to ~/.vst3 (and ~/.clap); demo written to out/quillet-demo.wav"
