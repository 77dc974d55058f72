#!/usr/bin/env bash
# Installs what is needed, builds the two programs and starts the desktop
# program. Only the programs (and the formula database they carry) are built
# here: the tests, benchmarks and fuzz targets are built by scripts/test.sh.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it shows the headless
# calculator instead; `xvfb-run -a build/src/app/pluvix` runs the window on a
# virtual screen. Each step says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

step_start=$SECONDS
run_start=$SECONDS
took() {
  echo "== $1: $((SECONDS - step_start)) s (total $((SECONDS - run_start)) s)"
  step_start=$SECONDS
}

bash scripts/install-deps.sh
took "packages"
# A new build folder is a unity build (several sources compiled as one, much
# faster from scratch); a folder configured before keeps its setting.
# PLUVIX_UNITY_BUILD=0 or -DCMAKE_UNITY_BUILD=OFF builds file by file.
unity=()
if [ ! -f build/CMakeCache.txt ] && [ "${PLUVIX_UNITY_BUILD:-1}" != 0 ]; then
  unity=(-DCMAKE_UNITY_BUILD=ON)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${unity[@]}" "$@" >/dev/null
took "configure"
cmake --build build --parallel "$(nproc)" --target pluvix pluvix-cli
took "build of pluvix and pluvix-cli"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/app/pluvix
fi
echo "No display found: showing the command-line calculator instead."
echo "To see the window on a virtual screen: xvfb-run -a build/src/app/pluvix"
echo
bash scripts/demo.sh build/src/cli/pluvix-cli
took "command-line tour"
