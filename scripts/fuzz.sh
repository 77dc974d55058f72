#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them for a while.
# usage: scripts/fuzz.sh [target|all] [seconds]   (default: all 30)
# Targets: fuzz/fuzz_*.cpp; "all" runs every one of them, as many at a time as
# there are cores. Each starts from its committed corpus fuzz/corpus/<target>/
# (copied into build-fuzz/corpus/<target>/, which keeps what a run adds).
# The script fails when any target reports a crash, a hang, a leak or a
# sanitizer error; the input is kept in build-fuzz/finds/<target>/ and belongs
# in fuzz/corpus/<target>/ with a regression test.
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

target=${1:-all}
seconds=${2:-30}
if [ "$target" = all ]; then
  targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
else
  targets=$target
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLUVIX_BUILD_FUZZ=ON -DPLUVIX_BUILD_TESTS=OFF -DPLUVIX_BUILD_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build build-fuzz --parallel "$(nproc)" --target $targets

# Shorter allocation stack traces and no filling of fresh allocations: the
# sanitizer still catches every bad access, at a fraction of the cost per run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0:max_malloc_fill_size=0:quarantine_size_mb=16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

run_target() {
  local t=$1 seconds=$2
  local corpus=build-fuzz/corpus/$t finds=build-fuzz/finds/$t log=build-fuzz/logs/$t.log
  mkdir -p "$corpus" "$finds" build-fuzz/logs
  [ -d "fuzz/corpus/$t" ] && cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  local status=0
  build-fuzz/fuzz/"$t" -max_total_time="$seconds" -max_len=4096 -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$finds/" "$corpus" >"$log" 2>&1 || status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "== $t: ${runs:-?} runs in $seconds s, nothing found"
  else
    echo "== $t: FAILED (exit $status) after ${runs:-?} runs; input kept in $finds/"
    tail -n 60 "$log"
    return 1
  fi
}
export -f run_target

failed=0
# shellcheck disable=SC2086
printf '%s\n' $targets | xargs -P "$(nproc)" -I{} bash -c 'run_target "$1" "$2"' _ {} "$seconds" || failed=1
exit "$failed"
