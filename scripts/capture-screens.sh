#!/usr/bin/env bash
# Captures every page and dialog, in both languages, under Xvfb with the project's
# fontconfig file: the window at 1280 x 720 on a larger screen, then maximised.
#   bash scripts/capture-screens.sh [OUTDIR [BUILDDIR]]
# The capture program writes its settings file (127.0.0.1) before the window exists.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-$root/build/screens}
build=${2:-$root/build}
capture=$build/tests/screens/orvek-capture
[ -x "$capture" ] || { echo "no $capture: build the tests first" >&2; exit 1; }
mkdir -p "$out"
# ORVEK_FONTCONFIG replaces the project's fontconfig file (e.g. to see the checks fail without CJK fonts).
export FONTCONFIG_FILE="${ORVEK_FONTCONFIG:-$root/resources/fonts.conf}"
export QT_QPA_PLATFORM=xcb
# Qt's runtime folder: one of the command's own, removed when it ends.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
xvfb-run -a -s "-screen 0 1600x1000x24" "$capture" "$out"
xvfb-run -a -s "-screen 0 1920x1080x24" "$capture" "$out" --maximised
