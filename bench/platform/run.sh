#!/usr/bin/env bash
# Enumeration through the file-system layer beside find on the same generated tree.
#   bench/platform/run.sh [FILES]       (default 200000 files; needs a Release build in build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
files=${1:-200000}
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_enumerate >/dev/null
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
python3 - "$tree" "$files" <<'PY'
import os, sys
root, files = sys.argv[1], int(sys.argv[2])
per_dir = 100
for d in range((files + per_dir - 1) // per_dir):
    path = os.path.join(root, "d%03d" % (d // 100), "sub %d.dir" % (d % 100))
    os.makedirs(path, exist_ok=True)
    for f in range(min(per_dir, files - d * per_dir)):
        with open(os.path.join(path, "file_%d.txt" % f), "wb") as out:
            out.write(b"x" * (f % 7))
PY
echo "tree: $files files in $(find "$tree" -type d | wc -l) directories"
find "$tree" -printf '%s %T@ %m %p\n' >/dev/null   # warm the caches
best=
for i in 1 2 3; do
    t=$( { TIMEFORMAT=%R; time find "$tree" -printf '%s %T@ %m %p\n' >/dev/null; } 2>&1 )
    best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN { print (a < b ? a : b) }')
done
echo "find -printf: best of 3 $best s"
"$build"/bin/bench_enumerate "$tree" 3
