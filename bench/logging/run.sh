#!/usr/bin/env bash
# The logging benchmark in one command:
#   bench/logging/run.sh
# Builds the Release benchmarks in build-bench/ and generates two trees under /tmp: 20,000
# directories with 400,000 files, and 80,000 directories with 1,600,000 files (depth up to 12;
# names with spaces, dots and UTF-8). On each warm tree it times, in interleaved rounds (each
# program keeps its best time, so a change of machine load moves the ratios less):
#   the limit         a minimal one-thread walker (openat/getdents64/fstatat, stores nothing)
#   walker x4         the same with four threads and nothing handed back in order
#   find -printf, du -s
#   the engine        full-disk and tree-only logging, on one thread and with 4 stat threads
# and prints the times, their ratios to the limit, peak resident sizes (whole and per entry
# above the process's size before logging) and the model's heap bytes per file and per
# directory. Then the same on the small tree pinned to two cores (taskset -c 0,1).
#
# Environment: ROUNDS (3), SIZES ("400k 1600k"), BUILD_DIR (build-bench), KEEP_TREES=1 keeps
# the generated trees (the large one takes about 6 GB; by default it is deleted afterwards).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build-bench}
rounds=${ROUNDS:-3}
repeats=${REPEATS:-2}  # runs inside each program per round
sizes=${SIZES:-400k 1600k}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVPK_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_logging bench_min_walker bench_parallel_walker vpk >/dev/null
bin="$build"/bin
log=$(mktemp -d)
trap 'tmux -L vpk-bench-logging kill-server 2>/dev/null; rm -rf "$log"' EXIT

best() {  # best <current best or empty> <value>
    awk -v a="$2" -v b="${1:-$2}" 'BEGIN { print (a < b ? a : b) }'
}
field() {  # field <line> <name>: the value after the word <name>
    echo "$1" | awk -v n="$2" '{ for (i = 1; i < NF; ++i) if ($i == n) { print $(i + 1); exit } }'
}
timed() {  # timed <command...>: "seconds peak_kb" of one run, output discarded
    /usr/bin/time -o "$log/time" -f '%e %M' "$@" >/dev/null 2>&1
    tail -1 "$log/time"
}

# The file manager from launch to the logged tree: "vpk /LF C:\" in an 80x25 tmux window.
# Start-up shows the About box, which waits for a key (and drops keys typed before it): the
# script presses Space as soon as the box is on the screen, with "q" behind it (the walk leaves
# keys other than Esc waiting, so the directory loop quits as soon as the tree is drawn). The
# time from the box being seen to the key is taken off; seeing it late counts against vpk. (A
# build without the box gets "q" as soon as the logging logo shows.)
# Prints "seconds peak_kb" of the vpk process.
vpk_launch() {  # vpk_launch <tree> <prefix command or empty>
    local tree=$1 pin=$2 k seen=0 sent=0
    mkdir -p "$log/home" "$log/tmp"
    rm -f "$log/vpk" "$log/vpk.out"
    {
        echo '#!/usr/bin/env bash'
        echo "export TMP='$log/tmp' VPK_HOME='$log/home' VPK_KITTY_KEYS=0"
        echo "export VPK_DRIVES='C=$tree;T=$log/tmp'"
        echo "$pin /usr/bin/time -o '$log/vpk.out' -f '%e %M' '$bin/vpk' /LF 'C:\\'"
        echo "mv '$log/vpk.out' '$log/vpk'"
        echo "sleep 60"
    } >"$log/vpk.sh"
    chmod +x "$log/vpk.sh"
    tmux -L vpk-bench-logging new-session -d -x 80 -y 25 "$log/vpk.sh"
    local screen
    for k in $(seq 1000); do
        screen=$(tmux -L vpk-bench-logging capture-pane -p 2>/dev/null)
        if [[ $screen == *' About '* ]]; then
            seen=$(date +%s.%N)
            tmux -L vpk-bench-logging send-keys Space q
            sent=$(date +%s.%N)
            break
        fi
        if [[ $screen == *'▀████▀'* ]]; then  # the logo of a log without the box: "q" ahead
            tmux -L vpk-bench-logging send-keys q
            break
        fi
        sleep 0.005
    done
    for k in $(seq 1200); do
        [ -s "$log/vpk" ] && break
        sleep 0.05
    done
    tmux -L vpk-bench-logging kill-server 2>/dev/null || true
    if [ -s "$log/vpk" ]; then
        awk -v s="$seen" -v t="$sent" '{ printf "%.3f %s\n", $1 - (t - s), $2 }' "$log/vpk"
    else
        echo "999 0"
    fi
}

# One tree: every program in each round, the engine modes in the order listed.
modes="2:0 1:0 2:4 1:4 2:8"  # 8: the file manager's own number of stat threads
measure() {  # measure <tree> <label> <prefix command or empty>
    local tree=$1 label=$2 pin=$3
    local limit= w4= findt= dut= line t key
    local -A eng=() engline=()
    local limitline= findkb= dukb= vpkt= vpkkb=
    for round in $(seq "$rounds"); do
        line=$($pin "$bin"/bench_min_walker "$tree" "$repeats")
        limit=$(best "$limit" "$(field "$line" seconds)")
        limitline=$line
        line=$($pin "$bin"/bench_parallel_walker "$tree" 4 "$repeats")
        w4=$(best "$w4" "$(field "$line" seconds)")
        t=$(timed $pin find "$tree" -printf '%s %T@ %m %p\n')
        findt=$(best "$findt" "${t% *}")
        findkb=${t#* }
        t=$(timed $pin du -s "$tree")
        dut=$(best "$dut" "${t% *}")
        dukb=${t#* }
        t=$(vpk_launch "$tree" "$pin")
        vpkt=$(best "$vpkt" "${t% *}")
        vpkkb=${t#* }
        for key in $modes; do
            line=$($pin "$bin"/bench_logging "$tree" "$repeats" "${key%:*}" "${key#*:}")
            eng[$key]=$(best "${eng[$key]:-}" "$(field "$(echo "$line" | head -1)" seconds)")
            engline[$key]=$line
        done
    done
    local files dirs
    files=$(field "$(echo "${engline[2:0]}" | head -1)" files)
    dirs=$(field "$(echo "${engline[2:0]}" | head -1)" dirs)
    echo
    echo "== $label: $dirs directories, $files files; best of $rounds interleaved rounds"
    printf '%-34s %9s %8s %10s %14s %s\n' "program" "seconds" "ratio" "peak_kb" "peak B/entry" \
        "model"
    printf '%-34s %9.4f %8.2f %10s\n' "limit (one-thread walker)" "$limit" 1 \
        "$(field "$limitline" peak_kb)"
    printf '%-34s %9.4f %8.2f\n' "walker, 4 threads" "$w4" "$(awk -v a="$w4" -v l="$limit" \
        'BEGIN { print a / l }')"
    printf '%-34s %9.4f %8.2f %10s\n' "find -printf" "$findt" "$(awk -v a="$findt" \
        -v l="$limit" 'BEGIN { print a / l }')" "$findkb"
    printf '%-34s %9.4f %8.2f %10s\n' "du -s" "$dut" "$(awk -v a="$dut" -v l="$limit" \
        'BEGIN { print a / l }')" "$dukb"
    for key in $modes; do
        local m=${key%:*} th=${key#*:} first second name entries peak base
        first=$(echo "${engline[$key]}" | head -1)
        second=$(echo "${engline[$key]}" | sed -n 2p)
        name="engine $([ "$m" = 2 ] && echo full-disk || echo tree-only)"
        name="$name, $([ "$th" = 0 ] && echo "one thread" || echo "$th stat threads")"
        peak=$(field "$first" peak_kb)
        base=$(field "$first" base_kb)
        if [ "$m" = 2 ]; then
            entries=$(( $(field "$first" files) + $(field "$first" dirs) ))
            model="heap $(field "$second" file) B/file"
        else
            entries=$(field "$first" dirs)
            model="heap $(field "$second" dir) B/dir"
        fi
        printf '%-34s %9.4f %8.2f %10s %14.1f %s\n' "$name" "${eng[$key]}" \
            "$(awk -v a="${eng[$key]}" -v l="$limit" 'BEGIN { print a / l }')" "$peak" \
            "$(awk -v p="$peak" -v b="$base" -v n="$entries" 'BEGIN { print (p - b) * 1024 / n }')" \
            "$model"
    done
    printf '%-34s %9.4f %8.2f %10s\n' "vpk /LF C: to the logged tree" "$vpkt" \
        "$(awk -v a="$vpkt" -v l="$limit" 'BEGIN { print a / l }')" "$vpkkb"
    local p1 p4
    p1=$(field "$(echo "${engline[2:0]}" | head -1)" peak_kb)
    p4=$(field "$(echo "${engline[2:4]}" | head -1)" peak_kb)
    awk -v a="$p4" -v b="$p1" 'BEGIN { printf "peak of 4 stat threads / one thread (full-disk): %.2f\n", a / b }'
}

for size in $sizes; do
    case $size in
        400k) dirs=20000 files=400000 ;;
        1600k) dirs=80000 files=1600000 ;;
        *) echo "unknown size $size" >&2; exit 2 ;;
    esac
    tree=/tmp/vpk-bench-logging-tree-$size
    python3 bench/logging/gen_tree.py "$tree" "$dirs" "$files"
    find "$tree" -printf '%s %T@ %m %p\n' >/dev/null  # warm the caches
    measure "$tree" "$size tree" ""
    if [ "$size" = 400k ]; then
        measure "$tree" "$size tree, pinned to two cores (taskset -c 0,1)" "taskset -c 0,1"
    fi
    if [ "${KEEP_TREES:-0}" != 1 ] && [ "$size" != 400k ]; then rm -rf "$tree"; fi
done
if [ "${KEEP_TREES:-0}" != 1 ]; then rm -rf /tmp/vpk-bench-logging-tree-400k; fi
echo
echo "Figures from one machine at one moment; other load on it shows as noise in every row."
