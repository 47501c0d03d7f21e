#!/usr/bin/env bash
# Runs a test program on a virtual X screen of 1024 x 768 (VELMORA_ROAD_SCREEN=1366x768 for another) with a window manager
# (openbox), so windows are placed, decorated and focused as on a user's desktop.
set -uo pipefail
dir=$(mktemp -d)
# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 "${VELMORA_ROAD_SCREEN:-1024x768}x24" -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
xvfb=$!
openbox=""
stop() {
  [ -n "$openbox" ] && kill "$openbox" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
if [ ! -s "$dir/display" ]; then echo "Xvfb did not start"; exit 1; fi
export DISPLAY=":$(head -n1 "$dir/display")"
HOME="$dir" openbox >/dev/null 2>&1 &
openbox=$!
# Decorations and focus come from openbox: wait until it owns the screen.
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
QT_QPA_PLATFORM=xcb "$@"
