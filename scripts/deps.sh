#!/usr/bin/env bash
# Installs what the build and the game need on Debian 12, only what is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config git
          libsdl1.2-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
          zlib1g-dev libfreetype-dev fonts-dejavu-core fonts-vlgothic libstb-dev libgtest-dev libgmock-dev xdg-utils
          libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
          xvfb xdotool imagemagick python3 espeak-ng)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
