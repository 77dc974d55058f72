#!/usr/bin/env bash
# Configures and builds Pluvix into ./build (Release with tests and benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# A new build folder is a unity build (several sources compiled as one, much
# faster from scratch); a folder configured before keeps its setting.
# PLUVIX_UNITY_BUILD=0 or -DCMAKE_UNITY_BUILD=OFF builds file by file.
unity=()
if [ ! -f build/CMakeCache.txt ] && [ "${PLUVIX_UNITY_BUILD:-1}" != 0 ]; then
  unity=(-DCMAKE_UNITY_BUILD=ON)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${unity[@]}" "$@" >/dev/null
cmake --build build --parallel "$(nproc)"
