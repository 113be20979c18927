#!/usr/bin/env bash
# CI: builds the Debian packages, checks what they declare and hold, unpacks them into a temporary
# folder, plays the unpacked game there headless to the main screen's Idle state and asks the unpacked
# server for its master tables on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
make package BUILD="$BUILD" JOBS="${JOBS:-4}"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
game=$BUILD/packages/lumirose_${version}_${arch}.deb
server=$BUILD/packages/lumirose-server_${version}_${arch}.deb
fail() { echo "ci-package: $*" >&2; exit 1; }
[ -f "$game" ] || fail "no $game"
[ -f "$server" ] || fail "no $server"

# Depends come from the linked libraries: SDL2 and its image, font and mixer libraries among them.
depends=$(dpkg-deb -f "$game" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 fonts-noto-cjk; do
    grep -q "\b$lib\b" <<< "$depends" || fail "$game does not depend on $lib: $depends"
done
grep -q libsqlite3 <<< "$(dpkg-deb -f "$server" Depends)" || fail "$server does not depend on libsqlite3"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$game" "$root/game"
dpkg-deb -x "$server" "$root/server"
dpkg-deb -e "$server" "$root/server-control"
want=(
    game/usr/bin/lumirose
    game/usr/share/lumirose/Scenes/BootScene.json
    game/usr/share/lumirose/Settings/settings.json
    game/usr/share/lumirose/Sprites/UI/appIcon.png
    game/usr/share/lumirose/Sprites/UI/uiSheet.json
    game/usr/share/lumirose/Sounds/SE/click.wav
    game/usr/share/lumirose/screenshots/gacha.png
    game/usr/share/applications/com.brindlework.lumirose.desktop
    game/usr/share/metainfo/com.brindlework.lumirose.metainfo.xml
    game/usr/share/man/man6/lumirose.6.gz
    server/usr/bin/lumirose-server
    server/usr/share/lumirose-server/master/RootMaster.json
    server/usr/lib/systemd/system/lumirose-server.service
    server/etc/default/lumirose-server
    server/usr/share/man/man8/lumirose-server.8.gz
    server-control/postinst
    server-control/conffiles
)
for size in 48 64 128 256 512; do want+=("game/usr/share/icons/hicolor/${size}x${size}/apps/lumirose.png"); done
for f in "${want[@]}"; do [ -e "$root/$f" ] || fail "the package lacks ${f#*/}"; done
ls "$root"/game/usr/share/lumirose/Sounds/BGM/* > /dev/null || fail "the package carries no music"
[ ! -e "$root/game/usr/share/lumirose/contact_sheet.png" ] || fail "the package carries the generator's contact sheet"

desktop-file-validate "$root/game/usr/share/applications/com.brindlework.lumirose.desktop"
appstreamcli validate --no-net "$root/game/usr/share/metainfo/com.brindlework.lumirose.metainfo.xml"

# apt can install both packages and everything they need from the configured archive onto a system
# with nothing installed yet (an empty package status), as on a fresh Debian.
: > "$root/empty-status"
apt-get install --simulate --no-install-recommends -o Dir::State::status="$root/empty-status" \
    "./$game" "./$server" > "$root/apt.txt" 2>&1 || { cat "$root/apt.txt"; fail "apt cannot install the packages"; }
for pkg in lumirose lumirose-server libsdl2-2.0-0 fonts-noto-cjk; do
    grep -q "^Inst $pkg " "$root/apt.txt" || { cat "$root/apt.txt"; fail "apt would not install $pkg"; }
done

packaging/run-installed.sh "$root/game/usr" "$version"

# The unpacked server, started as its unit starts it (on a free loopback port), serves its packaged
# master tables.
server_bin=$root/server/usr/bin/lumirose-server
"$server_bin" --port 0 --db "$root/server.sqlite3" --master "$root/server/usr/share/lumirose-server/master" \
    > "$root/server.txt" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$root"' EXIT
url=
for _ in $(seq 50); do
    url=$(sed -n 's/.*master data at \(http:\/\/127\.0\.0\.1:[0-9]*\/master\/\).*/\1/p' "$root/server.txt")
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || { cat "$root/server.txt"; fail "the unpacked server did not start"; }
root_master=$(curl -fsS --max-time 5 "${url}get_rootmaster.php?master=RootMaster") ||
    fail "the unpacked server does not answer"
grep -q '"masterName": "ItemMaster"' <<< "$root_master" || fail "the unpacked server does not serve RootMaster"
kill "$server_pid"
echo "ci-package: $(basename "$game") and $(basename "$server") pass"
