#!/usr/bin/env bash
# Opening a ZIP of 100,000 members in 2,000 directories into the archive window's pseudo drive,
# beside "unzip -l" and "zipinfo -1" on the same archive, in a Release build.
#   bench/arcwin/run.sh [ARCHIVE] [benchmark options]     (BUILD_DIR defaults to build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_archive_open >/dev/null
"$build/bin/bench_archive_open" "$@"
