#!/usr/bin/env bash
# Device transfer against the reference server on loopback: the old device shows a password from the
# ranking tab's account panel, a new data folder redeems it from the menu, and a third one is refused
# the same password. Usage: ranking_transfer.sh LUMIROSE LUMIROSE_SERVER OUTDIR
set -euo pipefail
bin=$1 server=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
cd "$out"
source "$here/loopback.sh"
start_api_server "$server" "$out/server.sqlite3"
echo "old device"
"$bin" --headless --seed 1 --data-dir "$out/old" --log "$out/old.log" --script "$here/transfer/old.script" \
    --set "server.baseURL=http://127.0.0.1:$port/"
password=$(python3 - "$out/ui.txt" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
m = re.search(r"PasswordBox/Password \[active\][^\n]*? text=\"([^\"]+)\"", text)
print(m.group(1) if m else "")
PY
)
[[ -n $password ]] || { echo "no password on the old device's screen"; exit 1; }
script() {  # script TITLE MESSAGE > file
    sed -e "s|@PASSWORD@|$password|" -e "s|@TITLE@|$1|" -e "s|@MESSAGE@|$2|" "$here/transfer/new.script"
}
# Each device draws its own id: the three start within a second or two, and an id is the time plus a
# number drawn from the seed, so one seed for all would give two devices the same id.
echo "new device"
script 机型变更 手机变更成功了。请重新启动。 > new.script
"$bin" --headless --seed 2 --data-dir "$out/new" --log "$out/new.log" --script new.script \
    --set "server.baseURL=http://127.0.0.1:$port/"
echo "the same password again"
mkdir -p again && cd again
script 机型变更失败 密码不正确 > again.script
"$bin" --headless --seed 3 --data-dir "$out/again/data" --log "$out/again/again.log" --script again.script \
    --set "server.baseURL=http://127.0.0.1:$port/"
cd "$out"
userid() {  # the id a data folder starts with next time
    "$bin" --data-dir "$1" --dump-prefs | python3 -c '
import json, sys
print(next((e["value"] for e in json.load(sys.stdin) if e.get("key") == "UserId"), ""))'
}
old_id=$(userid "$out/old") new_id=$(userid "$out/new") again_id=$(userid "$out/again/data")
echo "ids: old $old_id, new $new_id, refused $again_id"
[[ -n $old_id && $new_id == "$old_id" ]] || { echo "the new device did not take over the old id"; exit 1; }
[[ $again_id != "$old_id" ]] || { echo "a used password moved the id again"; exit 1; }
