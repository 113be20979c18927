#!/usr/bin/env bash
# A member renamed in one run keeps the name after a restart on the same data folder, and the grid
# keeps its order and filter. Usage: members_restart.sh LUMIROSE OUTDIR
set -euo pipefail
bin=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
cd "$out"
for run in 1 2; do
    echo "run $run"
    "$bin" --headless --seed 1 --data-dir "$out/data" --log "$out/log$run.txt" --script "$here/members/run$run.script"
done
