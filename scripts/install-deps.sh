#!/usr/bin/env bash
# Installs the Debian packages the build, the editor and the tests need (only what is missing);
# a minimal Debian 12 with nothing else installed is enough. libclang-rt-14-dev holds the fuzzer
# and sanitizer runtimes that clang links (only recommended by clang); procps gives run.sh pgrep.
set -euo pipefail
PKGS=(build-essential cmake pkg-config qtbase5-dev libqt5serialport5-dev qttools5-dev qttools5-dev-tools
      socat xvfb xauth iproute2 util-linux procps clang libclang-rt-14-dev fonts-wqy-microhei fonts-tlwg-norasi fontconfig python3)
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
