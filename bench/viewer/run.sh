#!/usr/bin/env bash
# The viewer on generated files: opening a 10 GiB sparse file beside a 100 KiB one (both mapped)
# and a 10 KiB one (read whole): times, and the system calls of one open with strace when it is
# installed; End in ASCII on the sparse
# file (pages read), and a search for a missing text through a 1 GiB text file beside
# grep -F -c on the same file.
#   bench/viewer/run.sh [TEXT_MIB]      (default 1024; needs a Release build in build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
mib=${1:-1024}
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_viewer >/dev/null
bench="$build"/bin/bench_viewer
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
truncate -s 10G "$dir/sparse.bin"
head -c 10240 /dev/urandom | base64 -w 79 | head -c 10240 >"$dir/small.txt"
head -c 102400 /dev/urandom | base64 -w 79 | head -c 102400 >"$dir/mapped.txt"  # mapped too
python3 - "$dir/text.txt" "$mib" <<'PY'
import random, sys
path, mib = sys.argv[1], int(sys.argv[2])
random.seed(7)
words = ["lorem", "ipsum", "dolor", "sit", "amet", "viewer", "page", "mapped", "search",
         "Tree", "FILE", "window", "tagged", "gather", "12345", "0x7f", "alpha", "beta"]
line_block = []
for _ in range(20000):
    line_block.append(" ".join(random.choice(words) for _ in range(random.randint(3, 14))))
block = ("\n".join(line_block) + "\n").encode()
with open(path, "wb") as out:
    left = mib << 20
    while left > 0:
        chunk = block[:left]
        out.write(chunk)
        left -= len(chunk)
PY
echo "files: 10 GiB sparse, 10 KiB and 100 KiB text, $mib MiB text"
"$bench" open "$dir/sparse.bin"
"$bench" open "$dir/mapped.txt"
"$bench" open "$dir/small.txt"
if command -v strace >/dev/null; then
    # The calls of eleven opens less those of one, per open; then the calls of that one.
    for f in sparse.bin small.txt; do
        strace -o "$dir/one" "$bench" open "$dir/$f" 1 >/dev/null
        strace -o "$dir/eleven" "$bench" open "$dir/$f" 11 >/dev/null
        per=$((($(wc -l <"$dir/eleven") - $(wc -l <"$dir/one")) / 10))
        calls=$(grep -A$((per - 1)) "openat(.*$f" "$dir/one" | sed 's/(.*//' | tr '\n' ' ')
        echo "system calls per open and close of $f: $per ($calls)"
    done
fi
"$bench" end "$dir/sparse.bin"
missing="zebra quartz"
cat "$dir/text.txt" >/dev/null  # the file in the page cache for both
for i in 1 2; do
    t=$( { TIMEFORMAT=%R; time grep -F -c "$missing" "$dir/text.txt" >/dev/null || true; } 2>&1 )
    echo "grep -F -c: $t s"
done
for i in 1 2; do "$bench" search "$dir/text.txt" "$missing" -c; done
for i in 1 2; do "$bench" search "$dir/text.txt" "$missing"; done
t=$( { TIMEFORMAT=%R; time grep -F -i -c "$missing" "$dir/text.txt" >/dev/null || true; } 2>&1 )
echo "grep -F -i -c: $t s"
