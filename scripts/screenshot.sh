#!/usr/bin/env bash
# Screenshots of the main window: every calculation type, a province and a
# city search, the return-period list, an input error balloon, an error box,
# search text left in the province box, Qt's file dialog, the about box, an
# exported formula picture, the intensity curves (by return period and every
# formula of the city), the design storm and the detailed calculation (a computed
# line, an overloaded segment with its tooltip, the segment dialog, the maximised view,
# the segment dialog with its ground elevations, the elevation columns with a cover flag,
# the flags' legend and list under the grid, a line whose results are out of date,
# the 编辑 menu undoing the deletion of a segment by name and a change of P (and P put back), rows pasted from a spreadsheet
# with the grid's pop-up menu and a paste refused for a bad cell,
# the SWMM check under the line's design storm and with a 50-year 内涝 check beside it, the calculation
# report's print preview and each page of the report saved as PDF, a branched network entered as
# drawn with the segment dialog's manhole names and a branch head's coordinates, a forest's outfall areas, a
# segment closing a loop refused in the segment dialog, the
# import dialog over a table naming its manholes, the tree's SWMM check and its profile with the water levels),
# the drawings window (plan, zoomed plan,
# profile with water levels, print preview; the tree's profile and plan left open while its results go out of date) and the drawings saved as PDF and DXF rendered as PNG
# (the PDF by pdftoppm, the DXF printed by LibreCAD and drawn by ezdxf), the tree's plan and trunk
# profile drawn by pluvix-cli, as PNG files in the folder given (default
# build/screenshots). Runs the window under a virtual X server with a fresh
# settings folder, so the views are those of a first start.
#   scripts/screenshot.sh [output-folder] [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/screenshots}")"
build="${2:-build}"

if [ ! -x "$build/tests/shoot_mainwindow" ] || [ ! -x "$build/tests/shoot_maintenance" ] \
   || [ ! -x "$build/tests/shoot_drawings" ] || [ ! -x "$build/src/cli/pluvix-cli" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target shoot_mainwindow shoot_maintenance shoot_drawings pluvix-cli --parallel "$(nproc)"
fi

config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
mkdir -p "$out"
# The SWMM engine the tests build, for the SWMM check of the computed line.
runswmm="$(realpath -m "$build/swmm5/bin/Release/runswmm")"
if [ -x "$runswmm" ]; then
  mkdir -p "$config/raincove/Pluvix"
  printf '[OPTIONS]\r\nSWMM引擎=%s\r\n' "$runswmm" > "$config/raincove/Pluvix/options.ini"
fi
XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tests/shoot_mainwindow" "$out"

# The calculation report the main window saved (the computed line with its
# SWMM check), each page rendered by pdftoppm.
if [ -f "$out/report/计算书.pdf" ]; then
  rm -f "$out"/46-calc-report-page-*.png
  pdftoppm -r 80 -png "$out/report/计算书.pdf" "$out/46-calc-report-page"
  ls "$out"/46-calc-report-page-*.png
fi

# The tools (the pipe tool in steps of 0.1 per mille, a ditch velocity above
# its limit), the pipe parameter editor, the formula dialog with its share
# group (an upload address is set; nothing is sent), a long city name and an
# outdoor estimate beyond its formula's conditions.
appdir="$(mktemp -d)"
trap 'rm -rf "$config" "$appdir"' EXIT
mkdir -p "$config/raincove/Pluvix"
printf '[OPTIONS]\r\n上传地址=http://127.0.0.1:9/upload.php\r\n' > "$config/raincove/Pluvix/options.ini"
XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tests/shoot_maintenance" "$out" "$appdir"

# The drawings window, and the drawings as files: each PDF rendered by
# pdftoppm, each DXF printed to PDF by LibreCAD (whose own fonts lack the
# simplified-only characters such as 检, 标, 图: those show as boxes there)
# and rendered the same way, and each DXF drawn by ezdxf's drawing add-on
# (matplotlib, the style's SimHei substituted by Noto Sans CJK), with every
# Chinese text.
XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tests/shoot_drawings" "$out"
for pdf in "$out"/drawings/*.pdf; do
  name="$(basename "$pdf" .pdf)"
  pdftoppm -r 100 -png -singlefile "$pdf" "$out/44-drawing-$name-pdf"
  echo "$out/44-drawing-$name-pdf.png"
done
lcdir="$(mktemp -d)"
trap 'rm -rf "$config" "$appdir" "$lcdir"' EXIT
for dxf in "$out"/drawings/*.dxf; do
  name="$(basename "$dxf" .dxf)"
  cp "$dxf" "$lcdir/$name.dxf"
  (cd "$lcdir" && QT_QPA_PLATFORM=offscreen librecad dxf2pdf -a "$name.dxf" >/dev/null 2>&1)
  pdftoppm -r 100 -png -singlefile "$lcdir/$name.pdf" "$out/45-drawing-$name-dxf-librecad"
  echo "$out/45-drawing-$name-dxf-librecad.png"
done
for dxf in "$out"/drawings/*.dxf; do
  name="$(basename "$dxf" .dxf)"
  /usr/bin/python3 tests/render/dxfpicture.py "$dxf" "$out/47-drawing-$name-dxf-ezdxf.png"
  echo "$out/47-drawing-$name-dxf-ezdxf.png"
done

# The 9-segment trunk with two 3-segment branches whose SWMM check the main
# window shot (its data file is in the folder): its plan, and the profile of
# its trunk from manhole 1 with the water levels of SWMM runs under the
# design storm and a 50-year storm, drawn by pluvix-cli.
tree="$out/tree-9-3-3.txt"
cli="$build/src/cli/pluvix-cli"
if [ -f "$tree" ]; then
  treedir="$config/tree"
  mkdir -p "$treedir"
  levels=()
  if [ -x "$runswmm" ]; then
    for p in 3 50; do
      XDG_CONFIG_HOME="$config" "$cli" network swmm "$tree" -P "$p" --out "$treedir/p$p.inp" >/dev/null
      (cd "$treedir" && "$runswmm" "p$p.inp" "p$p.rpt" "p$p.out" >/dev/null)
      levels+=(--swmm-report "$treedir/p$p.rpt" --swmm-label "P=${p}年")
    done
  fi
  XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=offscreen "$cli" network plan "$tree" --out "$out/48-tree-plan.png" >/dev/null
  echo "$out/48-tree-plan.png"
  XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=offscreen "$cli" network profile "$tree" --from 1 "${levels[@]}" \
    --out "$out/49-tree-trunk-profile.png" >/dev/null
  echo "$out/49-tree-trunk-profile.png"
fi
