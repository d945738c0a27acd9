#!/usr/bin/env bash
# The logging benchmark in one command:
#   bench/logging/run.sh [TREE_DIR]
# Builds the Release benchmarks in build-bench/, generates (once) a tree of 20,000 directories
# and 400,000 files (depth up to 12; names with spaces, dots and UTF-8), then on the warm tree
# times the minimal walker (the single-thread limit), find -printf, the engine's full-disk and
# tree-only logging, and full-disk logging with four stat threads (beside a bare four-thread
# walker). The programs run in interleaved rounds and each keeps its best time, so a change of
# machine load between them moves the ratios less. Peak resident sizes are printed too.
set -euo pipefail
cd "$(dirname "$0")/../.."
tree=${1:-/tmp/vpk-bench-logging-tree}
build=${BUILD_DIR:-build-bench}
rounds=${ROUNDS:-3}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVPK_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_logging bench_min_walker bench_parallel_walker >/dev/null
python3 bench/logging/gen_tree.py "$tree" 20000 400000
bin="$build"/bin
find "$tree" -printf '%s %T@ %m %p\n' >/dev/null   # warm the caches

best() {  # best <current best or empty> <value>
    awk -v a="$2" -v b="${1:-$2}" 'BEGIN { print (a < b ? a : b) }'
}
limit= findt= full= tree_only= parallel= walker4=
for round in $(seq "$rounds"); do
    line=$("$bin"/bench_min_walker "$tree" 3)
    limit=$(best "$limit" "$(echo "$line" | awk '{ print $5 }')")
    limitline=$line
    t=$( { TIMEFORMAT=%R; time find "$tree" -printf '%s %T@ %m %p\n' >/dev/null; } 2>&1 )
    findt=$(best "$findt" "$t")
    line=$("$bin"/bench_logging "$tree" 3 2 0)
    full=$(best "$full" "$(echo "$line" | awk 'NR==1 { print $11 }')")
    fullline=$line
    line=$("$bin"/bench_logging "$tree" 3 1 0)
    tree_only=$(best "$tree_only" "$(echo "$line" | awk 'NR==1 { print $11 }')")
    treeline=$line
    line=$("$bin"/bench_logging "$tree" 3 2 4)
    parallel=$(best "$parallel" "$(echo "$line" | awk 'NR==1 { print $11 }')")
    parline=$line
    line=$("$bin"/bench_parallel_walker "$tree" 4 3)
    walker4=$(best "$walker4" "$(echo "$line" | awk '{ print $7 }')")
done
findkb=$( { /usr/bin/time -f %M find "$tree" -printf '%s %T@ %m %p\n' >/dev/null; } 2>&1 )
echo "last round:"
echo "$limitline"
echo "$fullline"
echo "$treeline" | head -1
echo "$parline"
echo "find -printf peak_kb $findkb"
echo "best of $rounds rounds (seconds): limit $limit  find $findt  full-disk $full" \
     " tree-only $tree_only  full-disk with 4 stat threads $parallel  bare 4-thread walker $walker4"
awk -v l="$limit" -v f="$findt" -v e="$full" -v t="$tree_only" -v p="$parallel" -v w="$walker4" \
    'BEGIN { printf "ratios to the limit: find %.2f  full-disk log %.2f  tree-only log %.2f" \
             "  full-disk log with 4 stat threads %.2f  bare 4-thread walker %.2f\n",
             f / l, e / l, t / l, p / l, w / l }'
