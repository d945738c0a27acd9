#!/usr/bin/env bash
# Builds everything and runs every test: the formatting check of the tracked sources and the
# layer check of manager/, then a Release build in build/ (every test through CTest, then every
# test binary again, each test twice in a shuffled order) and a build under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, both with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
vpk_ensure_packages $VPK_BUILD_PACKAGES $VPK_TEST_PACKAGES $VPK_CHECK_PACKAGES
jobs=$(nproc)

echo "== Formatting (clang-format) of the tracked sources"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== Layers of manager/"
bash tools/check_layers.sh

echo "== Release build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVPK_TESTS=ON -DVPK_BENCH=ON \
    -DVPK_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

echo "== Every test binary again, each test twice in a shuffled order"
bash tools/repeat_tests.sh build "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVPK_SANITIZE=ON -DVPK_TESTS=ON \
    -DVPK_BENCH=OFF -DVPK_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
