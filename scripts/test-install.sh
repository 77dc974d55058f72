#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine with apt-get, checks
# the installed programs and removes the package again. Meant for a throw-away
# machine run as root (CI): it changes the system's packages.
#
#   scripts/test-install.sh [screenshot.png]
#
# Checks: pluvix-cli --version and a calculation from PATH; a user pipe
# material saved by the installed pluvix-cli lands in the test's own
# XDG_DATA_HOME; the installed pluvix shows its window under xvfb (an X window
# named 澜禾雨算 is mapped; a screenshot is saved when a file name is given),
# writes its settings under the test's own XDG_CONFIG_HOME when it ends, and
# leaves nothing in /usr/bin; lintian's findings on the package are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
screenshot=${1:+$(realpath -m "$1")}

if [ "$(id -u)" -ne 0 ]; then
  echo "test-install.sh installs a package: run it as root on a throw-away machine." >&2
  exit 1
fi

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)" --target pluvix pluvix-cli pluvix_man_pages pluvix_changelog
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/pluvix_*.deb | head -n 1)
echo "Package: $deb"
dpkg-deb --info "$deb" | sed -n '/Depends:/p;/Recommends:/p'

if command -v lintian >/dev/null; then
  echo "lintian:"
  lintian --no-tag-display-limit "$deb" || true
fi

work=$(mktemp -d)
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  apt-get remove -y -qq pluvix >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "./$deb" >/dev/null
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"

[ "$(command -v pluvix-cli)" = /usr/bin/pluvix-cli ] || fail "pluvix-cli is not /usr/bin/pluvix-cli"
[ "$(pluvix-cli --version)" = "pluvix-cli 2.24" ] || fail "pluvix-cli --version"
[ "$(pluvix --version)" = "pluvix 2.24" ] || fail "pluvix --version"
pluvix-cli calc --province 北京 --city 北京 --type 1 -P 10 -t 5 -F 500 --json | grep -q '"status":"done"' \
  || fail "pluvix-cli calc"
pluvix-cli pipe save --name PVC-U排水管 --prefix de --class 塑料管 --n 0.010 \
  --diameters '75|110' --inner '70.4|103.6' >/dev/null || fail "pluvix-cli pipe save"
[ -f "$XDG_DATA_HOME/raincove/Pluvix/自定义管道.ini" ] || fail "the user pipe file is not in XDG_DATA_HOME"
pluvix-cli find-diameter --material PVC-U排水管 --flow 0.005 --fill 1 --slope 10 >/dev/null \
  || fail "the saved material is not read back"
[ ! -e /usr/bin/自定义管道.ini ] || fail "a user file was written into /usr/bin"
pluvix-cli update apply --endpoint http://127.0.0.1:9/ 2>"$work/update.err" && fail "update apply ran"
grep -q "软件包管理器" "$work/update.err" || fail "update apply does not name the package manager"

for f in /usr/share/applications/io.github.raincove.Pluvix.desktop \
         /usr/share/metainfo/io.github.raincove.Pluvix.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/io.github.raincove.Pluvix.svg \
         /usr/share/icons/hicolor/48x48/apps/io.github.raincove.Pluvix.png \
         /usr/share/man/man1/pluvix.1.gz /usr/share/man/man1/pluvix-cli.1.gz \
         /usr/share/pluvix/软件说明书.html; do
  [ -f "$f" ] || fail "missing $f"
done
# Every picture the installed manual shows is installed beside it.
for picture in $(grep -o '<img src="[^"]*"' /usr/share/pluvix/软件说明书.html | sed 's/^<img src="//; s/"$//'); do
  [ -f "/usr/share/pluvix/$picture" ] || fail "missing /usr/share/pluvix/$picture (shown by the manual)"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/io.github.raincove.Pluvix.desktop || fail "desktop entry"
fi

# The window, on a display of its own.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.2; done
# The test command exports QT_QPA_PLATFORM=offscreen for the suite: the
# installed program is to show a real window on the Xvfb display instead.
QT_QPA_PLATFORM=xcb pluvix >"$work/pluvix.log" 2>&1 &
pluvix_pid=$!
shown=
for _ in $(seq 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q '澜禾雨算'; then shown=1; break; fi
  sleep 0.2
done
[ -n "$shown" ] || { cat "$work/pluvix.log"; kill "$pluvix_pid" || true; fail "no window 澜禾雨算"; }
sleep 2
if [ -n "$screenshot" ]; then
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot"
  echo "Screenshot: $screenshot"
fi
kill -TERM "$pluvix_pid"
wait "$pluvix_pid" || fail "pluvix did not end cleanly on SIGTERM"
[ -f "$XDG_CONFIG_HOME/raincove/Pluvix/options.ini" ] || fail "no settings in XDG_CONFIG_HOME"
echo "Install test passed."
