#!/usr/bin/env bash
# Installs what is missing, builds, starts the console emulator on 127.0.0.1 and
# the editor connected to it. The editor runs in ./run, whose settings file is
# written first so that it only ever connects to the emulator on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh
# Only the two programs this command runs.
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target orvek orvek-emulator
mkdir -p run/translations
port_file=$(mktemp)
"$root/build/emulator/orvek-emulator" --tcp 0 >"$port_file" &
emu=$!
trap 'kill $emu 2>/dev/null || true; rm -f "$port_file"' EXIT
port=""
for _ in $(seq 1 100); do
  port=$(awk '$1=="tcp"{print $3; exit}' "$port_file")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the emulator did not start" >&2; exit 1; }
ini=run/translations/user.ini
lang=0
[ -f "$ini" ] && lang=$(sed -n 's/^language=//p' "$ini" | head -n1)
printf '[config]\nlanguage=%s\nIP=127.0.0.1\nPORT=%s\n' "${lang:-0}" "$port" >"$ini"
echo "emulator on 127.0.0.1:$port; starting the editor (menu: connect)"
cd run
export FONTCONFIG_FILE="$root/resources/fonts.conf"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: running under Xvfb" >&2
  xvfb-run -a "$root/build/orvek"
else
  "$root/build/orvek"
fi
