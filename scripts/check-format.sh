#!/usr/bin/env bash
# Checks that every C++ file of the repository is formatted by the repository's .clang-format
# (clang-format from Debian 12). Fix a file with: clang-format -i path/to/file.cpp
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh clang-format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "check-format: every C++ file is formatted"
