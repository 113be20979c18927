#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run, test and package (dpkg-dev and file for
# the .deb's library dependencies, desktop-file-utils and appstream to check its menu entry and
# metadata). Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git clang-format
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  fonts-noto-cjk libfontconfig-dev
  nlohmann-json3-dev libssl-dev libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libimgui-dev libcairo2-dev libvorbis-dev libogg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openssl ca-certificates
  xvfb xauth
  postgresql
  dpkg-dev file desktop-file-utils appstream
)
# The online ranking's test store runs Parse Server on node; the machine's own node 20 is kept when it
# is there (Debian's nodejs is older than Parse Server 9 supports, and its tests then skip).
if ! command -v node >/dev/null 2>&1; then
  PACKAGES+=(nodejs npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
