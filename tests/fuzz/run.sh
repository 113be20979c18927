#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for SECONDS each, all at once, starting from a copy of
# the committed corpus; prints each target's exec/s. Usage: run.sh BUILD_DIR SECONDS
set -uo pipefail
build=$1 seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
out=$build/fuzz-runs
rm -rf "$out" && mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
pids=()
for corpus in "$here"/corpus/*/; do
  name=$(basename "$corpus")
  mkdir -p "$out/$name/corpus"
  cp "$corpus"* "$out/$name/corpus/"
  (cd "$out/$name" && "../../fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 \
     -max_len=65536 corpus > log.txt 2>&1; echo $? > rc) &
  pids+=($!)
done
wait "${pids[@]}"
status=0
for dir in "$out"/*/; do
  name=$(basename "$dir")
  execs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$dir/log.txt" | grep -ao '[0-9]*$')
  rate=$(grep -ao 'exec/s: *[0-9]*' "$dir/log.txt" | tail -1 | grep -ao '[0-9]*$')
  rc=$(cat "$dir/rc")
  printf '%-20s exit %s  runs %s  exec/s %s\n' "$name" "$rc" "${execs:-?}" "${rate:-?}"
  [ "$rc" = 0 ] || status=1
done
exit $status
