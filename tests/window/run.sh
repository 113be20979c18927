#!/usr/bin/env bash
# Plays each script twice on a fresh data folder, headless and in a real 360 x 640 window under Xvfb,
# both on the same fixed clock and seed, then compares every screenshot the window took with the
# headless one of the same frame. A screen drawn differently in the window (a card left blank, a label
# missing) fails, naming the screen and the share of the picture that differs.
# Usage: run.sh LUMIROSE SHOTCOMPARE OUTDIR SCRIPT...
set -uo pipefail
bin=$1 compare=$2 out=$3
shift 3
command -v xvfb-run >/dev/null || { echo "window checks: xvfb-run is not installed (scripts/deps.sh installs xvfb)"; exit 1; }
rm -rf "$out"
mkdir -p "$out"

# The options a script names on its first line ("#! --scene DemoScene --set k=v").
extra_args() {
  local first
  first=$(head -n 1 "$1")
  [[ $first == '#!'* ]] && echo "${first#\#!}"
}

one() {  # one SCRIPT SERVER_NUMBER
  local script=$1 server=$2 name
  name=$(basename "$script" .script)
  local dir="$out/$name" started=$SECONDS
  local -a extra
  read -r -a extra <<< "$(extra_args "$script")"
  mkdir -p "$dir/headless" "$dir/window"
  (cd "$dir/headless" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --seed 1 --data-dir "$dir/headless/data" \
     --log "$dir/headless/log.txt" --script "$script" "${extra[@]}" > "$dir/headless/output.txt" 2>&1) ||
    { echo "FAIL $name: the headless run failed (see $dir/headless/output.txt)"; return 1; }
  (cd "$dir/window" && env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy xvfb-run --server-num="$server" --server-args="-screen 0 800x800x24 -nolisten tcp" \
     "$bin" --window 360x640 --fixed-clock --seed 1 --data-dir "$dir/window/data" --log "$dir/window/log.txt" \
     --script "$script" "${extra[@]}" > "$dir/window/output.txt" 2>&1) ||
    { echo "FAIL $name: the window run failed (see $dir/window/output.txt)"; return 1; }
  "$compare" "$dir/window" "$dir/headless" | sed "s/^/$name: /"
  local rc=${PIPESTATUS[0]}
  echo "$name: played in $((SECONDS - started)) s"
  return "$rc"
}

pids=() n=0
for script in "$@"; do
  one "$(realpath "$script")" $((140 + n)) > "$out/$(basename "$script" .script).txt" 2>&1 &
  pids+=($!)
  n=$((n + 1))
done
failed=0 i=0
for script in "$@"; do
  wait "${pids[$i]}" || failed=$((failed + 1))
  cat "$out/$(basename "$script" .script).txt"
  i=$((i + 1))
done
echo "window checks: $(( $# - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
