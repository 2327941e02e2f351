#!/usr/bin/env bash
# Builds every commit of a series on its own, oldest first, before the series is pushed: a
# commit that only builds together with a later one breaks bisecting and reverting.
#
#   scripts/check-series.sh [BASE]       the commits in BASE..HEAD (BASE: main)
#
# It runs `git rebase --exec` from where the series leaves BASE, which keeps every commit (and
# merge) as it is and builds each one in place in BUILD_DIR (build-test), with warnings as
# errors, tests and benchmarks included, through ccache when it is installed; only what a
# commit changes is rebuilt. With CHECK_SERIES_TESTS=1 every commit's tests run too. The
# working tree must be clean.
#
# When a commit fails, the rebase stops on it: fix it, `git commit --amend`, then
# `git rebase --continue` (later commits are built in turn), or `git rebase --abort`.
set -euo pipefail
cd "$(git rev-parse --show-toplevel)"

base="${1:-main}"
build="${BUILD_DIR:-build-test}"
jobs="${JOBS:-2}"

if ! git diff --quiet || ! git diff --cached --quiet; then
  echo "check-series: commit or stash your changes first" >&2
  exit 2
fi
count=$(git rev-list --count "$base..HEAD")
if [ "$count" -eq 0 ]; then
  echo "check-series: no commits in $base..HEAD"
  exit 0
fi

launcher=""
if command -v ccache >/dev/null; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# Run from the commit being checked, so it must not rely on this script being in that commit.
step="git log --oneline -1 && cmake -S . -B '$build' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
-DLUCKY_BUILD_TESTS=ON -DLUCKY_BUILD_BENCH=ON -DLUCKY_WERROR=ON $launcher >/dev/null \
&& cmake --build '$build' -j$jobs"
if [ "${CHECK_SERIES_TESTS:-0}" = 1 ]; then
  step="$step && (cd '$build' && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$jobs)"
fi

echo "check-series: building the $count commit(s) of $base..HEAD one by one"
git -c rebase.autoSquash=false rebase --quiet --rebase-merges --exec "$step" "$(git merge-base "$base" HEAD)"
echo "check-series: every commit of $base..HEAD builds on its own"
