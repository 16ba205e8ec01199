#!/usr/bin/env bash
# Installs the build dependencies on Debian 12 when they are missing.
set -e
PKGS="build-essential cmake pkg-config libsdl1.2-dev libgtest-dev xvfb xauth xdotool x11-apps imagemagick"
missing=""
for p in $PKGS; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y $missing
fi
