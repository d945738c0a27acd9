#!/usr/bin/env bash
# Full-screen redraws into a pseudo-terminal through the real terminal backend.
#   bench/screen/run.sh            (Release build in build/, or BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_screen_redraw >/dev/null
"$build"/bin/bench_screen_redraw
