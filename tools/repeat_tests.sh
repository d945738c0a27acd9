#!/usr/bin/env bash
# repeat_tests.sh BUILD_DIR [JOBS]
# Runs every GoogleTest binary of a build once more, each test twice and in a shuffled order,
# so that a test which leans on state left by another fails. Prints the failing tests and the
# seed that reproduces their order; the whole output of each binary is in BUILD_DIR/repeat/.
set -euo pipefail
build=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
mkdir -p "$build/repeat"
export VPK_BIN_DIR="$build/bin"

run_one() {
    local binary=$1 log
    log="$VPK_REPEAT_LOGS/$(basename "$binary").log"
    if (cd "$(dirname "$binary")" && "$binary" --gtest_repeat=2 --gtest_shuffle) >"$log" 2>&1; then
        return 0
    fi
    echo "FAILED: $binary (whole output: $log)"
    grep -E 'Randomizing tests. orders with a seed|^\[  FAILED  \]' "$log" | sort -u
    return 1
}
export -f run_one
export VPK_REPEAT_LOGS="$build/repeat"
xargs -a "$build/tests/test_binaries.txt" -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}
echo "Every test binary passed twice in a shuffled order"
