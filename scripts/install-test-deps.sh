#!/usr/bin/env bash
# Installs the Debian 12 packages that only the tests need: LibreOffice Calc
# without its desktop parts, so the spreadsheet test can open an exported
# calculation sheet in a real spreadsheet program. Idempotent and quiet when
# everything is already there.
set -euo pipefail

packages=(
  libreoffice-calc-nogui
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
