#!/usr/bin/env bash
# Runs an installed or unpacked game from PREFIX (PREFIX/bin/lumirose, PREFIX/share/lumirose) the way a
# player's first start would: from an unrelated folder, with a fresh home, headless. It must print
# VERSION, read its resources from PREFIX/share/lumirose alone, reach the main screen's Idle state and
# show VERSION in the menu.
# Usage: run-installed.sh PREFIX VERSION
set -euo pipefail
prefix=$(cd "$1" && pwd) version=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/elsewhere"
cd "$work/elsewhere"
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset LUMIROSE_RESOURCES

printed=$("$prefix/bin/lumirose" --version)
if [ "$printed" != "lumirose $version" ]; then
    echo "run-installed: --version printed '$printed', expected 'lumirose $version'" >&2
    exit 1
fi

# The first start to Idle, then the menu, whose "Ver." shows the same version.
{
    grep -v '^quit$' "$here/idle.script"
    printf 'tap Canvas/Header/Buttons/MenuButton\nwait 0.6\nexpect-text SideButtons/MenuDialog/Frame/Version Ver. %s\nquit\n' "$version"
} > "$work/first-start.script"
status=0
"$prefix/bin/lumirose" --headless --seed 1 --log "$work/log.txt" --set log.level=debug \
    --script "$work/first-start.script" > "$work/out.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    echo "run-installed: the game ended with status $status" >&2
    cat "$work/out.txt" "$work/log.txt" >&2 || true
    exit 1
fi
roots=$(sed -n 's/.*, resources from //p' "$work/log.txt" | head -n 1)
if [ "$roots" != "$prefix/share/lumirose" ]; then
    echo "run-installed: the game read its resources from '$roots', not $prefix/share/lumirose alone" >&2
    exit 1
fi
# --resources still comes first, ahead of the installed folder.
mkdir -p "$work/extra"
"$prefix/bin/lumirose" --headless --frames 1 --data-dir "$work/extra-data" --resources "$work/extra" \
    --log "$work/extra-log.txt" --set log.level=debug > /dev/null 2>&1
roots=$(sed -n 's/.*, resources from //p' "$work/extra-log.txt" | head -n 1)
if [ "$roots" != "$work/extra:$prefix/share/lumirose" ]; then
    echo "run-installed: with --resources the game read '$roots'" >&2
    exit 1
fi
if [ ! -f "$XDG_DATA_HOME/lumirose/.lock" ]; then
    echo "run-installed: the save did not go to \$XDG_DATA_HOME/lumirose" >&2
    exit 1
fi
echo "run-installed: lumirose $version from $prefix reached Idle"
