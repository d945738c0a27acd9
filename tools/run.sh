#!/usr/bin/env bash
# Builds vpk (and its companions) in build/ and starts it with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
vpk_ensure_packages $VPK_BUILD_PACKAGES
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target vpk vpk_cfg qdx
exec build/bin/vpk "$@"
