#!/usr/bin/env bash
# The search through the tagged files over 2,000 generated text files (500 MiB in all, five of
# them holding the text, one of those only near its end) beside grep -l -F on the same files,
# case-sensitive and ignoring case, each twice with the files in the page cache.
#   bench/viewer/run_tagged_search.sh [TOTAL_MIB]   (default 500; needs a Release build in build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
mib=${1:-500}
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_tagged_search >/dev/null
bench="$build"/bin/bench_tagged_search
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$dir" "$mib" <<'PY'
import random, sys
path, mib = sys.argv[1], int(sys.argv[2])
random.seed(11)
words = ["lorem", "ipsum", "dolor", "sit", "amet", "viewer", "page", "mapped", "search",
         "Tree", "FILE", "window", "tagged", "gather", "12345", "0x7f", "alpha", "beta",
         "needle", "quarry", "zebra", "quartet"]
lines = [" ".join(random.choice(words) for _ in range(random.randint(3, 14)))
         for _ in range(20000)]
block = ("\n".join(lines) + "\n").encode()
count = 2000
size = (mib << 20) // count
holders = {7: 0.1, 500: 0.5, 999: 0.9, 1500: 0.3, 1999: 0.999}
for i in range(count):
    start = (i * 7919) % (len(block) - size) if len(block) > size else 0
    data = bytearray((block * (size // len(block) + 2))[start:start + size])
    if i in holders:
        at = int(size * holders[i])
        data[at:at + 12] = b"zebra quartz"
    with open(f"{path}/f{i:04d}.txt", "wb") as out:
        out.write(data)
PY
text="zebra quartz"
cat "$dir"/* >/dev/null  # every file in the page cache for both
echo "files: 2000 in $mib MiB, text \"$text\""
for i in 1 2; do
    t=$( { TIMEFORMAT=%R; time grep -l -F "$text" "$dir"/* | wc -l >/dev/null; } 2>&1 )
    echo "grep -l -F: $t s"
    "$bench" "$dir" "$text" -c
done
for i in 1 2; do
    t=$( { TIMEFORMAT=%R; time grep -l -F -i "$text" "$dir"/* | wc -l >/dev/null; } 2>&1 )
    echo "grep -l -F -i: $t s"
    "$bench" "$dir" "$text"
done
echo "holding it, by grep: $(grep -l -F "$text" "$dir"/* | wc -l)"
# The gap form beside the nearest grep can do (every gap of 0 to 79 bytes, not only the first q).
t=$( { TIMEFORMAT=%R; time grep -l -E -i 'zebra.{0,79}quartz' "$dir"/* | wc -l >/dev/null; } 2>&1 )
echo "grep -l -E -i 'zebra.{0,79}quartz': $t s"
"$bench" "$dir" "zebra*quartz"
