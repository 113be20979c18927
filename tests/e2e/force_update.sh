#!/usr/bin/env bash
# A start against the reference server on loopback when it asks for a newer version: every start
# shows the store alert and stops there, even a scripted headless one whose frames take no time.
# Usage: force_update.sh LUMIROSE LUMIROSE_SERVER OUTDIR
set -euo pipefail
bin=$1 server=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
cd "$out"
source "$here/loopback.sh"
start_api_server "$server" "$out/server.sqlite3" --min-version 9.9 --store-url "https://store.invalid/lumirose"
# Half a second of game time: a headless run steps it in a few milliseconds of the wall clock.
cat > start.script <<'SCRIPT'
wait 0.5
expect-log native alert 1: 商店有最新版本。请更新
quit
SCRIPT
for run in 1 2 3 4 5; do
    echo "start $run"
    "$bin" --headless --data-dir "$out/data$run" --log "$out/start$run.log" --script start.script \
        --set "server.baseURL=http://127.0.0.1:$port/"
    if grep -q "ForceUpdate : \[Error\]" "$out/start$run.log"; then echo "the check failed: $(grep 'ForceUpdate' "$out/start$run.log")"; exit 1; fi
    if grep -q "RootMaster\|Load Master" "$out/start$run.log"; then echo "the start-up went on past the alert"; exit 1; fi
done
echo "every start showed the alert"
