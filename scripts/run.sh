#!/usr/bin/env bash
# Installs what is needed, builds and starts the desktop program.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it shows the headless
# calculator instead; `xvfb-run -a build/src/app/pluvix` runs the window on a
# virtual screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/app/pluvix
fi
echo "No display found: showing the command-line calculator instead."
echo "To see the window on a virtual screen: xvfb-run -a build/src/app/pluvix"
echo
bash scripts/demo.sh build/src/cli/pluvix-cli
