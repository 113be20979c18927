#!/usr/bin/env bash
# Plays one end-to-end script headless on a fresh data folder; the script's screenshots and the log
# land in the output folder. Usage: run.sh LUMIROSE SCRIPT OUTDIR
set -euo pipefail
bin=$1 script=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
cd "$out"
# A script may name its start scene and settings on a first line: "#! --scene DemoScene --set k=v".
extra=()
first=$(head -n 1 "$script")
if [[ $first == '#!'* ]]; then read -r -a extra <<< "${first#\#!}"; fi
# The scripts read the source language unless their first line names another.
export LC_ALL=C
exec "$bin" --headless --seed 1 --data-dir "$out/data" --log "$out/log.txt" --script "$script" "${extra[@]}"
