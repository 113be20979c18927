#!/usr/bin/env bash
# Device transfer through the ranking tab's account panel against the reference server on loopback:
# the old device shows a password, a new data folder redeems it, and a third one is refused the same
# password. Usage: ranking_transfer.sh LUMIROSE LUMIROSE_SERVER OUTDIR
set -euo pipefail
bin=$1 server=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
cd "$out"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$server" --host 127.0.0.1 --port "$port" --db "$out/server.sqlite3" > server.log 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    if python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null; then break; fi
    sleep 0.1
done
echo "old device"
"$bin" --headless --seed 1 --data-dir "$out/old" --log "$out/old.log" --script "$here/transfer/old.script" \
    --set "server.baseURL=http://127.0.0.1:$port/"
password=$(python3 - "$out/ui.txt" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
m = re.search(r"Password\b[^\n]*?\"([^\"]+)\"", text)
print(m.group(1) if m else "")
PY
)
[[ -n $password ]] || { echo "no password on the old device's screen"; exit 1; }
script() {  # script TITLE MESSAGE > file
    sed -e "s|@PASSWORD@|$password|" -e "s|@TITLE@|$1|" -e "s|@MESSAGE@|$2|" "$here/transfer/new.script"
}
echo "new device"
script 机型变更 手机变更成功了。请重新启动。 > new.script
"$bin" --headless --seed 1 --data-dir "$out/new" --log "$out/new.log" --script new.script \
    --set "server.baseURL=http://127.0.0.1:$port/"
echo "the same password again"
mkdir -p again && cd again
script 机型变更失败 密码不正确 > again.script
"$bin" --headless --seed 1 --data-dir "$out/again/data" --log "$out/again/again.log" --script again.script \
    --set "server.baseURL=http://127.0.0.1:$port/"
