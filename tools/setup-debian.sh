#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libepoxy-dev
  libgl1-mesa-dri libegl-mesa0 libgl-dev
  libtbb-dev nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev libssl-dev libpng-dev zlib1g-dev libvorbis-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openssl ca-certificates
  xvfb xauth
  fonts-quicksand fonts-font-awesome
)

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"
