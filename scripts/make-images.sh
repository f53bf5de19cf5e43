#!/usr/bin/env bash
# Redraws resources/image/*.png from the drawings in resources/imagegen/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build --target orvek-imagegen -j"$(nproc)"
QT_QPA_PLATFORM=offscreen build/resources/imagegen/orvek-imagegen resources/image
