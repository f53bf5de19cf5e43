#!/usr/bin/env bash
# Instruction counts (callgrind, offscreen) of the start-up programs of
# build-bench (or $1): the editor and the overview alone to their first
# paint and through the editor's whole start-up, and the minimal program.
# Nothing is contacted: the settings point at 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin="$root/${1:-build-bench}/bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/translations"
printf '[config]\nlanguage=0\nIP=127.0.0.1\nPORT=1\n' >"$work/translations/user.ini"
count() { # label, at-paint flag, program
  (cd "$work" && ORVEK_PROBE_AT_PAINT=$2 QT_QPA_PLATFORM=offscreen TMPDIR="$work" \
    FONTCONFIG_FILE="$root/resources/fonts.conf" \
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$bin/$3" >/dev/null 2>"$work/cg.log")
  printf '%-40s %8.1f M\n' "$1" "$(awk '/^summary:/ { print $2 / 1e6 }' "$work/cg.out")"
}
count "minimal program, to the paint" 1 orvek-startup-minimal
count "overview alone, to the paint" 1 orvek-startup-overview
count "editor, to the paint" 1 orvek-startup-editor
count "editor, whole start-up" 0 orvek-startup-editor
