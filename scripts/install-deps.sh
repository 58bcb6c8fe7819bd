#!/usr/bin/env bash
# Installs every package the build, the tests and the tools need (Debian 12, as root).
set -euo pipefail

packages=(
    # toolchain
    g++ clang libclang-rt-14-dev cmake make ninja-build pkg-config ccache python3
    # JUCE and the libraries Debian's JUCE links against
    juce-modules-source
    # the engine's vector kernels (header-only)
    libxsimd-dev
    libcurl4-openssl-dev libpng-dev libjpeg-dev zlib1g-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libgl1-mesa-dev
    # tests
    libgtest-dev xvfb xauth openbox
    # the engine tests on emulated processors
    qemu-user
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
