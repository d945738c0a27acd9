#!/bin/sh
# Compares qdx's alignment with diff and qdx -b with cmp -s on generated files.
#
#   bench/compare/run_compare_bench.sh [BUILD_DIR]
#
# BUILD_DIR (default build) must hold bin/qdx and bin/qdx_bench (a Release build:
# cmake --build BUILD_DIR --target qdx qdx_bench). Files go to a temporary directory that is
# removed afterwards. Each figure is the best of three runs.
set -eu
build=${1:-build}
bench=$build/bin/qdx_bench
qdx=$build/bin/qdx
for tool in "$bench" "$qdx"; do
    [ -x "$tool" ] || { echo "missing $tool (build the qdx and qdx_bench targets)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best wall time of three runs of a command, in seconds; the exit status is ignored.
best_of_three() {
    best=""
    for run in 1 2 3; do
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s.%N)
        best=$(awk -v s="$start" -v e="$end" -v b="$best" \
            'BEGIN { t = e - s; if (b == "" || t < b) b = t; print b }')
    done
    printf '%.3f' "$best"
}

for lines in 200000 5000000; do
    a=$work/a_$lines.txt
    b=$work/b_$lines.txt
    same=$work/same_$lines.txt
    echo "== $lines lines: $("$bench" generate "$lines" "$a" "$b")"
    cp "$a" "$same"
    echo "   sizes: $(wc -c <"$a") and $(wc -c <"$b") bytes"
    echo "   qdx alignment: $("$bench" align "$a" "$b")"
    echo "   diff:          $(best_of_three diff "$a" "$b") s"
    # A copy whose second-last byte differs: same size, so both programs read to the end.
    late=$work/late_$lines.txt
    cp "$a" "$late"
    printf 'Z' | dd of="$late" bs=1 seek=$(($(wc -c <"$a") - 2)) conv=notrunc 2>/dev/null
    echo "   qdx -b (sizes differ):   $(best_of_three "$qdx" -b -z "$a" "$b") s"
    echo "   cmp -s (sizes differ):   $(best_of_three cmp -s "$a" "$b") s"
    echo "   qdx -b (last byte differs): $(best_of_three "$qdx" -b -z "$a" "$late") s"
    echo "   cmp -s (last byte differs): $(best_of_three cmp -s "$a" "$late") s"
    echo "   qdx -b (identical copy): $(best_of_three "$qdx" -b -z "$a" "$same") s"
    echo "   cmp -s (identical copy): $(best_of_three cmp -s "$a" "$same") s"
    rm -f "$a" "$b" "$same" "$late"
done
