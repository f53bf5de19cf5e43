#!/usr/bin/env bash
# Instruction counts (callgrind, offscreen) of `bench_pages meters` of
# build-bench (or the build folder $1), collected only inside each measured
# window: per window the instructions, the status reports handled, the window
# syncs and the level meter paints, and the instructions per report. Run in a
# private network namespace with only loopback up where one can be made; the
# rig's settings point at 127.0.0.1. Under callgrind the editor runs some 50
# times slower, so reports that queue up share a sync: compare the syncs too.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=${1:-build-bench}
[[ $dir = /* ]] || dir="$root/$dir"
bin="$dir/bench/bench_pages"
[ -x "$bin" ] || { echo "no $bin: build bench_pages first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# bench_pages writes a part at the end of each window (a client request).
run=(valgrind --tool=callgrind --collect-atstart=no "--toggle-collect=*measureWindow*"
  "--callgrind-out-file=$work/cg.out" "$bin" meters)
export QT_QPA_PLATFORM=offscreen
if unshare -r -n true 2>/dev/null; then
  unshare -r -n -- bash -c 'ip link set lo up && exec "$@"' x "${run[@]}" >"$work/stdout" 2>"$work/log"
else
  echo "no private network namespace here: running as is (loopback only all the same)" >&2
  "${run[@]}" >"$work/stdout" 2>"$work/log"
fi
printf '%-26s %10s %8s %7s %13s %14s\n' window "instr (M)" reports syncs "meter paints" "instr/report"
for part in $(ls "$work"/cg.out.* | sort -t. -k3 -n); do
  awk '
    # Names are compressed: "(id) name" the first time, "(id)" after.
    function callee(entry,   id) {
      id = entry; sub(/\).*/, ")", id)
      if (entry ~ /\) /) { sub(/^\([0-9]+\) /, "", entry); names[id] = entry }
      return names[id]
    }
    /^desc: Trigger: Client Request: / { name = $0; sub(/^desc: Trigger: Client Request: /, "", name) }
    /^summary:/ { total = $2 }
    /^c?fn=/ { entry = $0; sub(/^c?fn=/, "", entry); current = callee(entry); iscall = ($0 ~ /^cfn=/) }
    /^calls=/ && iscall {
      split($0, c, /[= ]/)
      if (current ~ /^MainWindow::parseStatus\(/) reports += c[2]
      if (current ~ /^QWidgetPrivate::syncBackingStore\(\)/) syncs += c[2]
      if (current ~ /^LevelMeter::paintEvent\(/) paints += c[2]
    }
    END {
      if (name == "") exit
      printf "%-26s %10.1f %8d %7d %13d %14.0f\n", name, total / 1e6, reports, syncs, paints,
        reports ? total / reports : 0
    }' "$part"
done
