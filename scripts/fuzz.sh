#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them for a while.
# usage: scripts/fuzz.sh [target|all] [seconds]   (default: fuzz_tformula 60)
# Targets: fuzz/fuzz_*.cpp; "all" runs each in turn for the given time.
# Finds are written to build-fuzz/finds/<target>/; every crashing input
# belongs in fuzz/corpus/<target>/ with a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# Only fuzzing needs clang and its sanitizer runtimes (not a build dependency).
fuzz_packages=(clang libclang-rt-14-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=$([ "$(id -u)" -ne 0 ] && echo sudo || true)
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

target=${1:-fuzz_tformula}
seconds=${2:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLUVIX_BUILD_FUZZ=ON -DPLUVIX_BUILD_TESTS=OFF -DPLUVIX_BUILD_BENCH=OFF >/dev/null

if [ "$target" = all ]; then
  targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
else
  targets=$target
fi
for t in $targets; do
  cmake --build build-fuzz --parallel "$(nproc)" --target "$t"
done
for t in $targets; do
  corpus=build-fuzz/corpus/$t
  finds=build-fuzz/finds/$t
  mkdir -p "$corpus" "$finds"
  [ -d "fuzz/corpus/$t" ] && cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  echo "== $t for $seconds s"
  build-fuzz/fuzz/"$t" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$finds/" "$corpus"
done
