#!/usr/bin/env bash
# Installs what is needed (the test-only packages too), builds everything and
# runs the whole test suite, then runs every fuzz target for a short time
# (PLUVIX_FUZZ_SECONDS each, 30 by default; 0 skips the fuzzing). Run as root
# (CI's throw-away machine) it also builds the Debian package, installs it and
# checks the installed programs (scripts/test-install.sh; PLUVIX_INSTALL_TEST=0
# skips that). Last it checks that every source compiles for Windows
# (scripts/windows/syntax-check.sh, a few minutes; PLUVIX_WINDOWS_CHECK=0 skips
# it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/install-test-deps.sh
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure --parallel "$(nproc)")
if [ "$(id -u)" -eq 0 ] && [ "${PLUVIX_INSTALL_TEST:-1}" != 0 ]; then
  bash scripts/test-install.sh
fi
fuzz_seconds=${PLUVIX_FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" != 0 ]; then
  bash scripts/fuzz.sh all "$fuzz_seconds"
fi
if [ "${PLUVIX_WINDOWS_CHECK:-1}" != 0 ]; then
  bash scripts/windows/syntax-check.sh
fi
