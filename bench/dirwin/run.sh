#!/usr/bin/env bash
# The tree window benchmark (100,010 directories, all listed) in a Release build.
#   bench/dirwin/run.sh [benchmark options]     (BUILD_DIR defaults to build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_tree_window >/dev/null
"$build/bin/bench_tree_window" "$@"
