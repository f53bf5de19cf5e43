#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite with only loopback reachable.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The benchmarks are not part of it (bench/run.sh builds them optimised).
bash scripts/build.sh build -DORVEK_BENCH=OFF
# The suite runs in a private network namespace with only loopback up.
in_netns() {
  if [ "$(id -u)" -eq 0 ]; then
    unshare -n -- bash -c 'ip link set lo up && exec "$@"' netns "$@"
  else
    unshare -r -n -- bash -c 'ip link set lo up && exec "$@"' netns "$@"
  fi
}
# The suites mostly wait (timers, sockets, child processes): twice as many tests
# as cores run at once, which their margins allow.
jobs=$((2 * $(nproc)))
# The sanitizer tree builds beside the suite, in the processor time the suite
# leaves, at a lower priority that returns to normal when the suite is done.
# Its output is shown after the suite's.
set -m
nice -n 10 bash scripts/build.sh build-asan -DORVEK_SANITIZE=ON -DORVEK_BENCH=OFF </dev/null >build/build-asan.log 2>&1 &
asan_build=$!
set +m
trap 'kill -- -"$asan_build" 2>/dev/null || true' EXIT
suite=0
in_netns ctest --test-dir build --output-on-failure -j"$jobs" || suite=$?
renice -n "$(nice)" -g "$asan_build" >/dev/null 2>&1 || true
built=0
wait "$asan_build" || built=$?
trap - EXIT
cat build/build-asan.log
[ "$suite" -eq 0 ] || exit "$suite"
[ "$built" -eq 0 ] || exit "$built"
# The suite again under AddressSanitizer and UndefinedBehaviorSanitizer (the soak
# test runs once, above). Leak checking is off: Qt's platform plugins keep
# allocations until exit.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  in_netns ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE soak
if [ -f tests/fuzz/CMakeLists.txt ] && command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DORVEK_FUZZ=ON -DORVEK_TESTS=OFF -DORVEK_BENCH=OFF >/dev/null
  cmake --build build-fuzz --target fuzzers -j"$(nproc)"
  in_netns ctest --test-dir build-fuzz --output-on-failure -L fuzz -j"$(nproc)"
fi
