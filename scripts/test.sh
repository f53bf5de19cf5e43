#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite with only loopback reachable.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
# The suite runs in a private network namespace with only loopback up.
in_netns() {
  if [ "$(id -u)" -eq 0 ]; then
    unshare -n -- bash -c 'ip link set lo up && exec "$@"' netns "$@"
  else
    unshare -r -n -- bash -c 'ip link set lo up && exec "$@"' netns "$@"
  fi
}
in_netns ctest --test-dir build --output-on-failure -j"$(nproc)"
if [ -f tests/fuzz/CMakeLists.txt ] && command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DORVEK_FUZZ=ON -DORVEK_TESTS=OFF -DORVEK_BENCH=OFF >/dev/null
  cmake --build build-fuzz --target fuzzers -j"$(nproc)"
  in_netns ctest --test-dir build-fuzz --output-on-failure -L fuzz -j"$(nproc)"
fi
