#!/usr/bin/env bash
# Installs what is missing, builds, assembles a complete program folder and starts
# VelmoraKB from it. Without a display it starts the program under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/packages.sh

BUILD=${BUILD_DIR:-build}
PREFIX=${VELMORA_PREFIX:-$PWD/Programm}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
cmake --build "$BUILD" -j"$(nproc)"
cmake --install "$BUILD" --prefix "$PREFIX"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Kein Bildschirm gefunden: Velmora startet unter Xvfb (virtueller Bildschirm)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$PREFIX/VelmoraKB"
fi
exec "$PREFIX/VelmoraKB"
