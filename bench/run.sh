#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them all. The figures go to stdout
# and to <build>/bench-results.txt; the build folder is ./build-bench or $1.
# Everything talks to 127.0.0.1 only; where possible the run is put in a
# private network namespace with only loopback up, as the test suite is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
script="$root/bench/run.sh"
dir=${1:-build-bench}

if [ "${ORVEK_BENCH_NETNS:-}" != "1" ]; then
  [ -x scripts/install-deps.sh ] && bash scripts/install-deps.sh
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORVEK_BENCH=ON -DORVEK_TESTS=OFF -DORVEK_FUZZ=OFF \
    -DORVEK_SANITIZE=OFF >/dev/null
  cmake --build "$dir" -j"$(nproc)" --target orvek-emulator bench_parser bench_store bench_link bench_chart bench_startup bench_pages bench_session
  export ORVEK_BENCH_NETNS=1
  if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
    exec unshare -n -- bash -c 'ip link set lo up && exec bash "$0" "$1"' "$script" "$dir"
  elif unshare -r -n true 2>/dev/null; then
    exec unshare -r -n -- bash -c 'ip link set lo up && exec bash "$0" "$1"' "$script" "$dir"
  fi
  echo "no private network namespace here: running as is (loopback only all the same)" >&2
fi

bin="$root/$dir/bench"
out="$root/$dir/bench-results.txt"
{
  echo "date:    $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "commit:  $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "cpu:     $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)"
  echo "cores:   $(grep -c '^processor' /proc/cpuinfo)"
  echo "memory:  $(awk '/^MemTotal:/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
  echo "kernel:  $(uname -r)"
  echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) at the start"
  "$bin/bench_parser"
  "$bin/bench_store"
  "$bin/bench_link"
  "$bin/bench_chart"
  "$bin/bench_pages"
  "$bin/bench_session"
  "$bin/bench_startup" offscreen
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a "$bin/bench_startup" xcb
  else
    echo "xvfb-run not found: start-up under X skipped"
  fi
} 2>"$root/$dir/bench-stderr.log" | tee "$out"
echo "results in $out (diagnostics in $dir/bench-stderr.log)" >&2
