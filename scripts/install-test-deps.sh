#!/usr/bin/env bash
# Installs the Debian 12 packages that only the tests need: LibreOffice Calc
# without its desktop parts, so the spreadsheet test can open an exported
# calculation sheet in a real spreadsheet program; the validators of the
# desktop entry and the AppStream data; lintian and the X tools that the
# install test (scripts/test-install.sh) uses. Idempotent and quiet when
# everything is already there.
set -euo pipefail

packages=(
  libreoffice-calc-nogui
  desktop-file-utils appstream
  lintian x11-utils x11-apps netpbm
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
