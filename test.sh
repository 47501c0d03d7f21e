#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test through ctest, then each fuzz target for a short while
# (FUZZ_SECONDS, default 30; 0 skips the fuzzing).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/packages.sh

BUILD=${BUILD_DIR:-build-test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
cmake --build "$BUILD" -j"$(nproc)"
(cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@")

# The default generator, as the README's update section builds: the whole program folder.
MAKE_BUILD=${MAKE_BUILD_DIR:-build-make}
cmake -S . -B "$MAKE_BUILD" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
cmake --build "$MAKE_BUILD" -j"$(nproc)"

FUZZ_SECONDS=${FUZZ_SECONDS:-30}
if ((FUZZ_SECONDS > 0)); then
  FUZZ=${FUZZ_DIR:-build-fuzz}
  CC=clang CXX=clang++ cmake -S . -B "$FUZZ" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
  cmake --build "$FUZZ" --target fuzz_all -j"$(nproc)"
  fuzz/run.sh "$FUZZ" "$FUZZ_SECONDS"
fi
