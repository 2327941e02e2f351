#!/usr/bin/env bash
# Installs what the program needs, builds it, lays down the data folder beside it when
# none exists (with a small sample event), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUCKY_BUILD_TESTS=OFF -DLUCKY_BUILD_BENCH=OFF
cmake --build build -j2
exec build/bin/luckydraw "$@"
