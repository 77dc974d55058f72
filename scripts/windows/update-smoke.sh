#!/usr/bin/env bash
# Tries an update of the Windows build under wine: pluvix-cli.exe installs a
# signed archive (made by scripts/make-update.sh with a key of its own, served
# by a local HTTP server on 127.0.0.1) into a copy of the portable folder,
# while that folder's own pluvix-cli.exe runs the install:
#  - "same": the archive brings pluvix.exe and pluvix-cli.exe under the same
#    names: both are replaced, the running one by moving it aside into
#    update\backup, which the next start removes;
#  - "renamed": the archive brings only pluvix-2.25.exe: the running
#    version's pluvix.exe and pluvix-cli.exe (the running one included) are
#    removed, and the next start removes what the running one left in
#    update\backup.
# Run after scripts/windows/build.sh. Wine's prefix is
# ${PLUVIX_WINE_PREFIX:-<toolchain prefix>-wine}. Work files go to
# dist-windows/update-smoke/; the exit code is the number of failed checks.
set -uo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
prefix=${PLUVIX_WINDOWS_PREFIX:-$HOME/.cache/pluvix-windows}
version=$(sed -n 's/^project(Pluvix VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
folder=$repo/dist-windows/pluvix-$version-windows-x64
out=$repo/dist-windows/update-smoke
export WINEPREFIX=${PLUVIX_WINE_PREFIX:-$prefix-wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8

[ -x "$folder/pluvix-cli.exe" ] || { echo "update-smoke: no $folder; run scripts/windows/build.sh first" >&2; exit 100; }
newer=$(awk -v v="$version" 'BEGIN { printf "%.2f", v + 0.01 }')

failed=0
ok() { echo "PASS $*"; }
bad() { failed=$((failed + 1)); echo "FAIL $*"; }
check() { local label=$1; shift; if "$@"; then ok "$label"; else bad "$label"; fi; }
marked() { [ -f "$1" ] && [ "$(tail -c 3 "$1")" = NEW ]; }

wineboot --init >/dev/null 2>&1
wineserver -w
rm -rf "$out"
mkdir -p "$out"

python3 -m http.server 0 --bind 127.0.0.1 --directory "$out" >"$out/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
port=
for _ in $(seq 50); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$out/server.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "update-smoke: the local server did not start" >&2; exit 100; }

for kind in same renamed; do
  work=$out/$kind
  mkdir -p "$work/files"
  cp -r "$folder" "$work/app"
  "$repo/scripts/make-update.sh" --new-key "$work/key.pem" >"$work/app/update-keys.txt"
  case $kind in
    same) { cat "$folder/pluvix.exe"; printf NEW; } >"$work/files/pluvix.exe"
          { cat "$folder/pluvix-cli.exe"; printf NEW; } >"$work/files/pluvix-cli.exe"
          files=(pluvix.exe pluvix-cli.exe) ;;
    renamed) { cat "$folder/pluvix.exe"; printf NEW; } >"$work/files/pluvix-$newer.exe"
          files=("pluvix-$newer.exe") ;;
  esac
  (cd "$work/files" && "$repo/scripts/make-update.sh" "$work/key.pem" "$newer" "$work/u.zip" "${files[@]}" >/dev/null)
  printf '%s|http://127.0.0.1:%s/%s/u.zip|news@@@@' "$newer" "$port" "$kind" >"$work/answer.txt"
  wine "$work/app/pluvix-cli.exe" --app-dir "$(winepath -w "$work/app")" update apply \
    --endpoint "http://127.0.0.1:$port/$kind/answer.txt" >"$work/apply.txt" 2>&1
  check "$kind: the install succeeds" [ $? -eq 0 ]
  case $kind in
    same) check "same: pluvix.exe replaced" marked "$work/app/pluvix.exe"
          check "same: the running pluvix-cli.exe replaced" marked "$work/app/pluvix-cli.exe" ;;
    renamed) check "renamed: pluvix-$newer.exe installed" marked "$work/app/pluvix-$newer.exe"
          check "renamed: pluvix.exe removed" [ ! -e "$work/app/pluvix.exe" ]
          check "renamed: the running pluvix-cli.exe removed" [ ! -e "$work/app/pluvix-cli.exe" ] ;;
  esac
  check "$kind: no install record left" [ ! -e "$work/app/update/install-record.json" ]
  # The next start (of the portable folder's program, for "renamed" has no
  # pluvix-cli.exe any more) removes what the running program left behind.
  wine "$folder/pluvix-cli.exe" --app-dir "$(winepath -w "$work/app")" update check \
    --endpoint "http://127.0.0.1:$port/none" >"$work/next-start.txt" 2>&1
  check "$kind: the next start removes update\\backup" [ ! -e "$work/app/update" ]
done

echo "update-smoke: $failed failed"
exit $(( failed > 100 ? 100 : failed ))
