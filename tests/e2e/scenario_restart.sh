#!/usr/bin/env bash
# Plays the story four times on one data folder, restarting the game between runs: each run picks an
# answer the earlier ones did not, and every run checks which answers are already marked read.
# Usage: scenario_restart.sh LUMIROSE OUTDIR
set -euo pipefail
bin=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
cd "$out"
for run in 1 2 3 4; do
    script="$here/scenario/run$run.script"
    extra=()
    first=$(head -n 1 "$script")
    if [[ $first == '#!'* ]]; then read -r -a extra <<< "${first#\#!}"; fi
    echo "run $run"
    "$bin" --headless --seed 1 --data-dir "$out/data" --log "$out/log$run.txt" --script "$script" "${extra[@]}"
done
