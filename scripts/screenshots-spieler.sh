#!/usr/bin/env bash
# Grabs the player page (demo players, coloured rows, the alert) at a normal and
# at the minimum size into docs/screenshots/, offscreen on a 1600 x 1000 screen.
# BUILD_DIR chooses the build folder (default: build); OUT the target folder.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/packages.sh

BUILD=${BUILD_DIR:-build}
OUT=${OUT:-docs/screenshots}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCH=OFF
fi
cmake --build "$BUILD" --target velmora_player_screenshots program_folder -j"$(nproc)"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp -r "$BUILD/Programm/." "$home/"
cat > "$home/bildschirm.json" <<'JSON'
{ "screens": [ { "name": "Bildschirm", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96 } ] }
JSON

# The web servers point at a closed port: the start-up does not go on the internet.
VELMORA_HOME="$home" VELMORA_MAKER_WWW=127.0.0.1:9 VELMORA_VERBAND_WWW=127.0.0.1:9 \
  QT_QPA_PLATFORM="offscreen:configfile=$home/bildschirm.json" ASAN_OPTIONS=detect_leaks=0 \
  "$BUILD/tools/screenshots/velmora_player_screenshots" "$OUT"
