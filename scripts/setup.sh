#!/usr/bin/env bash
# Installs the Debian packages that duopanel needs to build, test and run.
# Safe to run again: it installs only what is missing, through sudo when the
# caller is not root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libpng-dev zlib1g-dev
  libfltk1.3-dev fluid libxfixes-dev libxrandr-dev
  xvfb x11-apps imagemagick xdotool
  libosmesa6-dev
  libassimp-dev assimp-testmodels
  libjpeg62-turbo-dev
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
