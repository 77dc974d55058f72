#!/usr/bin/env bash
# A short tour of the headless calculator: evaluator, formula texts, pinyin
# search keys and the hydraulics, with a user pipe material saved on the fly.
set -euo pipefail
cli=${1:-build/src/cli/pluvix-cli}
appdir=$(mktemp -d)
trap 'rm -rf "$appdir"' EXIT

run() { echo "\$ pluvix-cli $*"; "$cli" --app-dir "$appdir" "$@" || true; echo; }

run --version
run help network
run eval '2011*(1+0.811*(10g5))/(10+8)^(0.711)'
run formula-text --type 4369 --a1 2011 --c 0.811 --a1c 0 --b 8 --n 0.711
run pinyin 重庆
run pipe-flow --d 300 --fill 1 --slope 10 --n 0.013
run ditch-flow --b 0.4 --h 0.5 --n 0.013 --s 0.005 --m 0
run ditch-depth --flow 297 --b 0.4 --n 0.013 --s 0.005 --m 0
# A material of the user pipe file "自定义管道.ini" in the program folder.
run pipe save --name PVC-U排水管 --prefix de --class 塑料管 --n 0.010 \
    --diameters '75|110|160|200' --inner '70.4|103.6|152|190.2'
run find-diameter --material PVC-U排水管 --flow 0.012 --fill 1 --slope 10 --json
run find-slope --material PVC-U排水管 --d 110 --flow 0.012 --fill 0.8
run search-province gd
run formulas 广东 深圳西部
run calc --province 广东 --city 深圳西部 --type 3 -P 3 -t 20 -F 20000 --psi 0.65
run calc --province 北京 --city 北京 --type 1 -P 10 -t 5 -F 800
