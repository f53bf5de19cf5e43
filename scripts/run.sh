#!/usr/bin/env bash
# Installs what is missing, builds, starts the console emulator on 127.0.0.1 and
# the editor connected to it. The editor runs in ./run, whose settings file is
# written first so that it only ever connects to the emulator on loopback.
#
# --console: the editor runs in the background (its messages go to
# run/editor.log) and the emulator in the foreground, reading its line commands
# from the terminal ("help" lists them); "quit" ends both, and so does closing
# the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
console=false
case "${1:-}" in
  "") ;;
  --console) console=true ;;
  *) echo "usage: bash scripts/run.sh [--console]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
# Only the two programs this command runs.
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target orvek orvek-emulator
mkdir -p run/translations
# The emulator's port and, where the session has none, Xvfb's authority file and
# Qt's runtime folder; removed at the end.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
port_file=$tmp/port
: >"$port_file"

# The port the emulator printed, or nothing after ten seconds.
emulator_port() {
  local port=""
  for _ in $(seq 1 100); do
    port=$(awk '$1=="tcp"{print $3; exit}' "$port_file")
    [ -n "$port" ] && break
    sleep 0.1
  done
  echo "$port"
}

# Points the settings at the emulator, then becomes the editor.
exec_editor() {
  local ini=run/translations/user.ini lang=0
  [ -f "$ini" ] && lang=$(sed -n 's/^language=//p' "$ini" | head -n1)
  printf '[config]\nlanguage=%s\nIP=127.0.0.1\nPORT=%s\n' "${lang:-0}" "$1" >"$ini"
  cd run
  export FONTCONFIG_FILE="$root/resources/fonts.conf"
  # Without one Qt makes its runtime folder in the system temp directory.
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$tmp/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
  fi
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "no display: running under Xvfb" >&2
    : >"$tmp/Xauthority"
    exec xvfb-run -a -f "$tmp/Xauthority" "$root/build/orvek"
  fi
  exec "$root/build/orvek"
}

# Ends a process and everything it started (xvfb-run starts Xvfb and the editor).
kill_tree() {
  local child
  for child in $(pgrep -P "$1" || true); do
    kill_tree "$child"
  done
  kill "$1" 2>/dev/null || true
}

if $console; then
  (
    port=$(emulator_port)
    [ -n "$port" ] || { echo "the emulator did not start" >&2; exit 1; }
    echo "emulator on 127.0.0.1:$port; editor started (menu: connect); type line commands (\"help\" lists them), \"quit\" ends" >&2
    exec_editor "$port" >run/editor.log 2>&1
  ) &
  editor=$!
  trap 'kill_tree $editor; rm -rf "$tmp"' EXIT
  # The emulator ends by itself once the editor has been closed.
  "$root/build/emulator/orvek-emulator" --tcp 0 --editor-pid "$editor" | tee "$port_file"
  exit 0
fi

"$root/build/emulator/orvek-emulator" --tcp 0 >"$port_file" &
emu=$!
trap 'kill $emu 2>/dev/null || true; rm -rf "$tmp"' EXIT
port=$(emulator_port)
[ -n "$port" ] || { echo "the emulator did not start" >&2; exit 1; }
echo "emulator on 127.0.0.1:$port; starting the editor (menu: connect)"
(exec_editor "$port")
