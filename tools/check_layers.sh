#!/usr/bin/env bash
# Checks that every folder of manager/ includes only itself and the folders built before it, in the
# order that manager/CMakeLists.txt builds them. Prints each include that reaches upwards.
set -euo pipefail
cd "$(dirname "$0")/.."
order=$(sed -n 's/^foreach(dir \(.*\))$/\1/p' manager/CMakeLists.txt)
rank() {
    local i=0 d
    for d in $order; do
        [ "$d" = "$1" ] && { echo $i; return; }
        i=$((i + 1))
    done
    echo -1
}
status=0
for dir in $order; do
    own=$(rank "$dir")
    while IFS=: read -r file line text; do
        target=$(sed -n 's#.*"manager/\([a-z_]*\)/.*#\1#p' <<<"$text")
        [ -n "$target" ] || continue
        if [ "$(rank "$target")" -gt "$own" ] || [ "$(rank "$target")" -lt 0 ]; then
            echo "$file:$line: $dir includes manager/$target, which is built after it"
            status=1
        fi
    done < <(grep -n '#include "manager/' manager/"$dir"/* 2>/dev/null || true)
done
for dir in manager/*/; do
    name=$(basename "$dir")
    if [ "$(rank "$name")" -lt 0 ]; then
        echo "manager/$name is not built by manager/CMakeLists.txt"
        status=1
    fi
done
[ $status -eq 0 ] && echo "manager/: every folder includes only the folders built before it"
exit $status
