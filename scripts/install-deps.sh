#!/usr/bin/env bash
# Installs the Debian packages the build, the editor and the tests need (only what is missing).
set -euo pipefail
PKGS=(build-essential cmake pkg-config qtbase5-dev libqt5serialport5-dev qttools5-dev qttools5-dev-tools
      socat xvfb xauth iproute2 util-linux clang fonts-wqy-microhei fonts-tlwg-norasi fontconfig python3)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
