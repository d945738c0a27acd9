#!/usr/bin/env bash
# The copy engine beside cp on the same data in the same run, interleaved:
#   (a) one large file (2 GiB by default) beside cp,
#   (b) 20,000 files of 1-64 KiB in 200 directories beside cp -r.
#   bench/fileops/run.sh [BIG_MIB] [FILES] [ROUNDS]      (needs a Release build in build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
big_mib=${1:-2048}
files=${2:-20000}
rounds=${3:-3}
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_copy >/dev/null
work=$(mktemp -d "${BENCH_DIR:-/tmp}/vpk-copy-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/big" "$work/tree"
head -c "$((big_mib * 1024 * 1024))" /dev/urandom >"$work/big/big.bin"
python3 - "$work/tree" "$files" <<'PY'
import os, random, sys
root, files = sys.argv[1], int(sys.argv[2])
random.seed(7)
dirs = 200
for i in range(files):
    d = os.path.join(root, "d%03d" % (i % dirs))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "file%05d.dat" % i), "wb") as out:
        out.write(os.urandom(random.randint(1, 64) * 1024))
PY
echo "data: $big_mib MiB in one file; $files files in 200 directories ($(du -sh "$work/tree" | cut -f1))"

timed() {  # prints the wall seconds of the command
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}
engine_time() {  # the engine's own figure for the copy alone
    "$build"/bin/bench_copy "$@" | sed -n 's/.*copy \([0-9.]*\) s.*/\1/p'
}
clean() { rm -rf "$work/out"; mkdir -p "$work/out"; sync; }

cat "$work/big/big.bin" >/dev/null
for kind in big tree; do
    cp_times=()
    vpk_times=()
    for ((i = 1; i <= rounds; i++)); do
        clean
        if [ "$kind" = big ]; then
            cp_times+=("$(timed cp "$work/big/big.bin" "$work/out/")")
        else
            cp_times+=("$(timed cp -r "$work/tree/." "$work/out/")")
        fi
        clean
        if [ "$kind" = big ]; then
            vpk_times+=("$(engine_time "$work/big" "$work/out")")
        else
            vpk_times+=("$(engine_time "$work/tree" "$work/out" tree)")
        fi
    done
    best() { printf '%s\n' "$@" | sort -n | head -1; }
    bc=$(best "${cp_times[@]}")
    bv=$(best "${vpk_times[@]}")
    label=$([ "$kind" = big ] && echo "one ${big_mib} MiB file" || echo "$files small files")
    printf '%-22s cp%s: %s s   engine: %s s   ratio %.2f   (rounds: cp %s; engine %s)\n' \
        "$label" "$([ "$kind" = tree ] && echo ' -r' || echo '')" "$bc" "$bv" \
        "$(awk -v a="$bv" -v b="$bc" 'BEGIN { print a / b }')" "${cp_times[*]}" "${vpk_times[*]}"
done
