#!/bin/sh
# Runs a window test on the Xvfb display it is given, with openbox managing that display, and
# tells the test so in QUILLET_WINDOW_MANAGER. The window manager gets a home of its own, so
# nothing it keeps reaches the real one.
#   run-with-window-manager.sh <openbox> <test binary> [test arguments...]
wm="$1"; shift
wmhome=$(mktemp -d /tmp/quillet-wm-home-XXXXXX) || exit 1
HOME="$wmhome" XDG_CONFIG_HOME="$wmhome/.config" XDG_CACHE_HOME="$wmhome/.cache" XDG_DATA_HOME="$wmhome/.local/share" \
    "$wm" --sm-disable >/dev/null 2>&1 &
wmpid=$!
QUILLET_WINDOW_DISPLAY="$DISPLAY" QUILLET_WINDOW_MANAGER=openbox "$@"
result=$?
kill "$wmpid" 2>/dev/null
wait "$wmpid" 2>/dev/null
rm -rf "$wmhome"
exit $result
