#!/usr/bin/env bash
# Redraws resources/image/*.png from the drawings in resources/imagegen/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build --target orvek-imagegen -j"$(nproc)"
# Qt's runtime folder: one of the command's own, removed when it ends.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
QT_QPA_PLATFORM=offscreen build/resources/imagegen/orvek-imagegen resources/image
