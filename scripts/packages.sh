#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; skips what is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev libqt6sql6-sqlite qt6-tools-dev qt6-documentation-tools
  libgcab-dev libcurl4-openssl-dev libsodium-dev libxlsxwriter-dev libsqlite3-dev zlib1g-dev libzip-dev e2fsprogs util-linux
  libgtest-dev libbenchmark-dev qt6-translations-l10n
  xvfb xauth x11-apps x11-utils openbox xdotool imagemagick poppler-utils cabextract gcab python3-pyftpdlib python3-icalendar python3-openpyxl python3-odf xdg-utils unrtf sqlite3 unzip
  fonts-dejavu-core fonts-liberation2
  clang libclang-rt-14-dev  # fuzz/ targets: clang and its libFuzzer runtime
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
