#!/usr/bin/env bash
# The logging benchmark in one command:
#   bench/logging/run.sh [TREE_DIR]
# Builds the Release benchmarks in build-bench/, generates (once) a tree of 20,000 directories
# and 400,000 files, then times on the warm tree: the minimal walker (the single-thread
# limit), find -printf, the engine's full-disk and tree-only logging, and full-disk logging
# with four stat threads (beside a bare four-thread walker); prints peak memory.
set -euo pipefail
cd "$(dirname "$0")/../.."
tree=${1:-/tmp/vpk-bench-logging-tree}
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVPK_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_logging bench_min_walker bench_parallel_walker >/dev/null
python3 bench/logging/gen_tree.py "$tree" 20000 400000
bin="$build"/bench/logging
[ -x "$bin"/bench_logging ] || bin="$build"/bin
find "$tree" -printf '%s %T@ %m %p\n' >/dev/null   # warm the caches
limit=$("$bin"/bench_min_walker "$tree" 5)
echo "$limit"
best=
for i in 1 2 3 4 5; do
    t=$( { TIMEFORMAT=%R; time find "$tree" -printf '%s %T@ %m %p\n' >/dev/null; } 2>&1 )
    best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN { print (a < b ? a : b) }')
done
findkb=$( { /usr/bin/time -f %M find "$tree" -printf '%s %T@ %m %p\n' >/dev/null; } 2>&1 )
echo "find_printf seconds $best peak_kb $findkb"
full=$("$bin"/bench_logging "$tree" 5 2)
echo "$full"
tree_only=$("$bin"/bench_logging "$tree" 5 1)
echo "$tree_only" | head -1
parallel=$("$bin"/bench_logging "$tree" 5 2 4)
echo "$parallel"
"$bin"/bench_parallel_walker "$tree" 4 5
lim=$(echo "$limit" | awk '{ print $5 }')
awk -v l="$lim" -v f="$best" -v e="$(echo "$full" | awk 'NR==1 { print $11 }')" \
    -v t="$(echo "$tree_only" | awk 'NR==1 { print $11 }')" \
    -v p="$(echo "$parallel" | awk 'NR==1 { print $11 }')" 'BEGIN {
    printf "ratios to the limit: find %.2f  full-disk log %.2f  tree-only log %.2f  full-disk log with 4 stat threads %.2f\n", f / l, e / l, t / l, p / l }'
