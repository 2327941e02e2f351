#!/usr/bin/env bash
# Installs what building and testing need, builds everything and runs every test
# through CTest (without a display).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUCKY_BUILD_TESTS=ON -DLUCKY_BUILD_BENCH=ON \
      -DLUCKY_WERROR="${LUCKY_WERROR:-OFF}"
cmake --build build-test -j2
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
