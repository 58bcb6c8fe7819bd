#!/bin/sh
# The built module as a host loads it, on an emulated processor: it must load and render there,
# and give the very samples this machine renders at the same width (the wider features masked off
# for the process). An instruction of a wider width reached on the way would stop the emulator.
#   module-under-qemu.sh QEMU MODEL HWCAPS-MASK NEEDED-FLAG HOST-TOOL MODULE FOLDER
set -eu
qemu=$1 model=$2 mask=$3 needed=$4 host=$5 module=$6 dir=$7

# This machine must run the emulated model's widest width itself to compare with it.
if [ -n "$needed" ] && ! grep -qw "$needed" /proc/cpuinfo; then
    echo "this processor lacks $needed: not run"
    exit 77
fi

mkdir -p "$dir"
export HOME="$dir"   # the module's settings and presets stay in the test's folder

set -- --plugin "$module" --playing --signal noise --seconds 1 --set "Echo Ping Pong=1" --set "Echo Tail=0.5" \
    --set "LFO 1 Amount=0.8" --set-text "LFO 1 Destination=Echo Time" \
    --set "LFO 2 Amount=0.9" --set-text "LFO 2 Destination=Echo Tap 1"

"$qemu" -cpu "$model" "$host" "$@" --output "$dir/$model-emulated.wav"
GLIBC_TUNABLES="glibc.cpu.hwcaps=$mask" "$host" "$@" --output "$dir/$model-native.wav"
cmp "$dir/$model-emulated.wav" "$dir/$model-native.wav"
echo "$model: the emulated render is the native one at its width"
