#!/usr/bin/env bash
# Installs what is needed, builds and runs the program's main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/demo.sh build/src/cli/pluvix-cli
