#!/usr/bin/env bash
# The prune benchmark in one command:
#   bench/dircmd/run.sh [ROUNDS] [DIRS] [FILES_PER_DIR]
# Builds bench_prune in a Release build (BUILD_DIR, default build/) and runs it: each round
# generates two identical branches (5,000 directories with 100,000 files by default) in one
# temporary directory (TMPDIR, else /tmp), logs the first as drive C: with the full-disk method,
# prunes it through the engine (no screen) and deletes the second with rm -rf, in alternating
# order; it prints the best time of each and their ratio.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_prune >/dev/null
"$build/bin/bench_prune" "$@"
