#!/usr/bin/env bash
# The menu's save import takes only a whole save: an archive without entries, one with only the coin
# entries and one with half of them are refused and change nothing (not even the backup); a whole one
# replaces the save after the old one is kept, and 恢复导入前的存档 puts that one back.
# Usage: save_import.sh LUMIROSE OUTDIR
set -euo pipefail
bin=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)/save
rm -rf "$out"
mkdir -p "$out"
cd "$out"
play() {  # play DATA SCRIPT LOG SEED
    "$bin" --headless --seed "$4" --data-dir "$1" --log "$3" --script "$here/$2"
}
value() {  # value DATA KEY: the saved value of KEY as JSON
    "$bin" --dump-prefs --data-dir "$1" | python3 -c 'import json,sys; print(json.dumps({e["key"]: e["value"] for e in json.load(sys.stdin)}.get(sys.argv[1])))' "$2"
}
play "$out/old" first.script old.log 1
play "$out/new" first.script new.log 2
archive=$out/old/lumirose-save.json
old_id=$(value "$out/old" UserId) new_id=$(value "$out/new" UserId)
[ "$old_id" != "$new_id" ] || { echo "both installs have the user id $old_id"; exit 1; }

python3 - "$archive" "$out" <<'PY'
import json, sys
whole = json.load(open(sys.argv[1]))
entries = whole["entries"]
def write(name, kept):
    json.dump(dict(whole, entries=kept), open(f"{sys.argv[2]}/{name}.json", "w"))
write("empty", [])
write("coins", [e for e in entries if e["key"].startswith("Coins")])
# Halves of the values, each with its check entries, so each half verifies on its own.
suffixes = ("_encryption_check", "_used_key")
values = [e["key"] for e in entries if not e["key"].endswith(suffixes)]
def with_checks(keys):
    keys = set(keys) | {k + s for k in keys for s in suffixes}
    return [e for e in entries if e["key"] in keys]
write("first-half", with_checks(values[: len(values) // 2]))
write("second-half", with_checks(values[len(values) // 2 :]))
PY
# Each refusal on its own copy of the new install (so every run is its second start, before any
# rating prompt the game shows on later starts).
for part in empty coins first-half second-half; do
    echo "import of $part"
    cp -r "$out/new" "$out/new-$part"
    cp "$part.json" "$out/new-$part/lumirose-save.json"
    play "$out/new-$part" refused.script "refused-$part.log" 2
    [ ! -e "$out/new-$part/lumirose-save.backup.json" ] || { echo "a refused import wrote the backup"; exit 1; }
    [ "$(value "$out/new-$part" UserId)" = "$new_id" ] || { echo "the $part archive changed the user id"; exit 1; }
    [ "$(value "$out/new-$part" Coins)" = "1500" ] || { echo "the $part archive changed the coins"; exit 1; }
done
echo "import of the whole save"
cp "$archive" "$out/new/lumirose-save.json"
play "$out/new" import.script import.log 2
[ "$(value "$out/new" UserId)" = "$old_id" ] || { echo "the whole save was not imported"; exit 1; }
[ -e "$out/new/lumirose-save.backup.json" ] || { echo "no backup before the import"; exit 1; }
echo "restore of the backup"
play "$out/new" restore.script restore.log 2
[ "$(value "$out/new" UserId)" = "$new_id" ] || { echo "the backup did not come back"; exit 1; }
[ "$(value "$out/new" Coins)" = "1500" ] || { echo "the restored save lost its coins"; exit 1; }
echo "save import: refusals, import and restore as expected"
