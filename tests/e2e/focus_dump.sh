#!/usr/bin/env bash
# dump-ui's first line names the focus: "focus: none" before any, then the path of the focused
# control (a banner's button after a controller's A and d-pad), a row that shares its name with one
# before it as NAME[k]. Usage: focus_dump.sh LUMIROSE OUTDIR
set -euo pipefail
bin=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
cd "$out"
cat > focus.script <<SCRIPT
wait-for DialogManager/TextDialog/Frame/OkButton 10
dump-ui $out/none.txt
wait 0.5
pad a
wait-log DialogManager: OK dialog 登录奖金 5
wait 0.5
pad a
wait-log DialogManager: OK dialog 离线奖金 5
wait 0.5
pad a
wait-log Idle 10
wait 1
pad dpad-down
pad dpad-down
dump-ui $out/banner.txt
SCRIPT
"$bin" --headless --seed 1 --data-dir "$out/data" --log "$out/log.txt" --script focus.script
check() {
    local file=$1 want=$2 got
    got=$(head -n 1 "$file")
    if [[ $got != "$want" ]]; then
        echo "$file starts with \"$got\", expected \"$want\"" >&2
        exit 1
    fi
}
check none.txt "focus: none"
check banner.txt "focus: Canvas/GachaDialog/Body/Scroll/Content/GachaBanner[1]/Gem10Button"
echo "dump-ui names the focus"
