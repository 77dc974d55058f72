#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them for a while.
# usage: scripts/fuzz.sh [target] [seconds]   (default: fuzz_tformula 60)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
target=${1:-fuzz_tformula}
seconds=${2:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLUVIX_BUILD_FUZZ=ON -DPLUVIX_BUILD_TESTS=OFF -DPLUVIX_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target "$target"
mkdir -p build-fuzz/corpus/"$target"
corpus=build-fuzz/corpus/"$target"
[ -d "fuzz/corpus/$target" ] && cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
build-fuzz/fuzz/"$target" -max_total_time="$seconds" -max_len=512 "$corpus"
