#!/usr/bin/env bash
# The lab's route floor is the dungeon's own: its maze and floor are saved under the dungeon's keys,
# and a restart with another seed (and a new seed on screen) walks the same maze again.
# Usage: lab_restart.sh LUMIROSE OUTDIR
set -euo pipefail
bin=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
cd "$out"
cat > route.script <<'SCRIPT'
wait 0.3
tap Canvas/RouteTab
frames 2
expect-text Canvas/Title 地牢实验室 · 路线
key Space
frames 2
quit
SCRIPT
maze() {
    "$bin" --headless --data-dir "$out/data" --dump-prefs > "$out/prefs$1.json"
    python3 - "$out/prefs$1.json" <<'PY'
import json, sys
prefs = {e["key"]: e.get("value") for e in json.load(open(sys.argv[1]))}
for key in ("CurrentDungeonMapData", "CurrentFloorIndex1", "StartPositionX1", "StartPositionY1"):
    if key not in prefs:
        sys.exit("no saved " + key + " in " + ", ".join(sorted(prefs)))
if any(k.startswith("Lab") for k in prefs):
    sys.exit("the lab kept keys of its own: " + ", ".join(k for k in prefs if k.startswith("Lab")))
print(json.dumps(prefs["CurrentDungeonMapData"]))
PY
}
for run in 1 2; do
    echo "run $run"
    "$bin" --headless --scene LabScene --seed "$run" --data-dir "$out/data" --log "$out/log$run.txt" --script route.script
    maze "$run" > "$out/maze$run.txt"
done
cmp -s "$out/maze1.txt" "$out/maze2.txt" || { echo "the saved maze changed across seeds and restarts"; exit 1; }
echo "the maze was kept"
