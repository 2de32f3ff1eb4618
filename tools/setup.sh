#!/usr/bin/env bash
# Installs every package the build and the tests need (Debian 12). Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git python3 ccache
  libbox2d-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libimgui-dev libstb-dev
  libprotobuf-dev protobuf-compiler liblzf-dev libsndfile1-dev libtbb-dev nlohmann-json3-dev libcsv-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang
  fonts-dejavu-core fonts-wqy-microhei
  xvfb xdotool x11-apps dpkg-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
