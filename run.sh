#!/usr/bin/env bash
# Installs what is missing, builds, assembles a complete program folder and starts
# VelmoraKB from it. Without a display it starts the program on a virtual screen
# (Xvfb), says how to see and end it, and writes a screenshot into the program folder.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/packages.sh

BUILD=${BUILD_DIR:-build}
PREFIX=${VELMORA_PREFIX:-$PWD/Programm}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
cmake --build "$BUILD" -j"$(nproc)"
cmake --install "$BUILD" --prefix "$PREFIX"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec ./scripts/run-headless.sh "$PREFIX"
fi
exec "$PREFIX/VelmoraKB"
