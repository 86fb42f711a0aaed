#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config lld
  qtbase5-dev libqt5svg5-dev libqt5opengl5-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libglew-dev
  libfreetype-dev fonts-dejavu-core zlib1g-dev libbz2-dev libjpeg-dev libtinyxml-dev libzip-dev libssl-dev 7zip
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils locales
  xdotool dbus at-spi2-core python3-pyatspi
)
# --bench: also the peer library that scripts/bench-render-fps.sh compares the frame rate with.
if [ "${1:-}" = "--bench" ]; then
  PKGS+=(python3-vtk9 python3-numpy)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
