#!/usr/bin/env bash
# The branch compare beside diff -rq on the same two generated branches in the same run,
# interleaved, and the duplicate filter over a Global list of 1,000,000 records:
#   bash bench/compare_commands/run.sh [FILES] [ROUNDS]     (needs a Release build in build/)
# The branches hold FILES files each (50,000) of 1-4 KiB in 500 directories; B is a copy of A
# with 100 files of another size, 100 of another date and 100 with one byte changed.
set -euo pipefail
cd "$(dirname "$0")/../.."
files=${1:-50000}
rounds=${2:-3}
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_compare_commands >/dev/null
work=$(mktemp -d "${BENCH_DIR:-/tmp}/vpk-compare-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 - "$work" "$files" <<'PY'
import os, random, shutil, sys
work, files = sys.argv[1], int(sys.argv[2])
random.seed(11)
a = os.path.join(work, "A")
for i in range(files):
    d = os.path.join(a, "top%02d" % (i % 25), "sub%02d" % (i // 25 % 20))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "file%05d.dat" % i), "wb") as out:
        out.write(os.urandom(random.randint(1, 4) * 1024))
b = os.path.join(work, "B")
shutil.copytree(a, b, copy_function=shutil.copy2)
names = []
for root, _, found in os.walk(b):
    names += [os.path.join(root, n) for n in found]
names.sort()
picked = random.sample(names, 300)
for n in picked[:100]:            # another size
    with open(n, "ab") as out:
        out.write(b"+")
for n in picked[100:200]:         # another date
    st = os.stat(n)
    os.utime(n, (st.st_atime, st.st_mtime - 3600))
for n in picked[200:]:            # one byte changed, size and date kept
    st = os.stat(n)
    with open(n, "r+b") as f:
        f.seek(random.randrange(st.st_size))
        byte = f.read(1)
        f.seek(-1, 1)
        f.write(bytes([byte[0] ^ 0xFF]))
    os.utime(n, (st.st_atime, st.st_mtime))
PY
echo "data: $files files in each of two branches ($(du -sh "$work/A" | cut -f1) each)"

timed() {  # the wall seconds of the command
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null || true  # diff ends with 1 when the branches differ
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}
best() { printf '%s\n' "$@" | sort -n | head -1; }

find "$work" -type f -exec cat {} + >/dev/null  # both branches in the page cache
diff_times=() log_times=() off_times=() on_times=()
for ((i = 1; i <= rounds; i++)); do
    diff_times+=("$(timed diff -rq "$work/A" "$work/B")")
    out=$("$build"/bin/bench_compare_commands branch "$work/A" "$work/B")
    log_times+=("$(sed -n 's/^logging A: .* in \([0-9.]*\) s/\1/p' <<<"$out")")
    off_times+=("$(sed -n 's/^branch compare (Binary off): \([0-9.]*\) s.*/\1/p' <<<"$out")")
    on_times+=("$(sed -n 's/^binary compare (Binary on): \([0-9.]*\) s.*/\1/p' <<<"$out")")
done
echo "$out" | sed 's/^/  last round: /'
bd=$(best "${diff_times[@]}")
bl=$(best "${log_times[@]}")
boff=$(best "${off_times[@]}")
bon=$(best "${on_times[@]}")
printf 'diff -rq A B:                  %s s   (rounds: %s)\n' "$bd" "${diff_times[*]}"
printf 'logging A with its files:      %s s   (rounds: %s)\n' "$bl" "${log_times[*]}"
printf 'branch compare, Binary off:    %s s   ratio to diff %.2f   (rounds: %s)\n' "$boff" \
    "$(awk -v a="$boff" -v b="$bd" 'BEGIN { print a / b }')" "${off_times[*]}"
printf 'list compares, Binary on:      %s s   ratio to diff %.2f; with the logging %.2f   (rounds: %s)\n' \
    "$bon" "$(awk -v a="$bon" -v b="$bd" 'BEGIN { print a / b }')" \
    "$(awk -v a="$bon" -v l="$bl" -v b="$bd" 'BEGIN { print (a + l) / b }')" "${on_times[*]}"

echo "duplicate filter over a Global list of 1,000,000 records:"
"$build"/bin/bench_compare_commands dupes 1000000 | sed 's/^/  /'
