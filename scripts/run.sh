#!/usr/bin/env bash
# Installs what is missing, builds, starts the console emulator on 127.0.0.1 and
# the editor connected to it. The editor runs in ./run, whose settings file is
# written first so that it only ever connects to the emulator on loopback.
#
# --console: the editor runs in the background (its messages go to
# run/editor.log) and the emulator in the foreground, reading its line commands
# from the terminal ("help" lists them); "quit" ends both, and so does closing
# the editor.
#
# While an editor started here runs, a second start hands over to it: it starts
# no emulator, leaves the settings as they are, and the editor it starts raises
# the running one's window and ends. While a start is still installing,
# building or starting its editor, a second one says so and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
console=false
case "${1:-}" in
  "") ;;
  --console) console=true ;;
  *) echo "usage: bash scripts/run.sh [--console]" >&2; exit 2 ;;
esac

# Qt's runtime folder, where the editor's single-instance socket lives: the
# login's own, or where the login has none one per user, private to the user and
# the same for every run and for an editor started by hand, so that they find
# each other. A folder of another user's, a link, or one others can write (what
# it holds may be theirs) is refused.
runtime_dir() {
  if [ -n "${XDG_RUNTIME_DIR:-}" ]; then
    echo "$XDG_RUNTIME_DIR"
    return
  fi
  local dir
  dir=${TMPDIR:-/tmp}/orvek-runtime-$(id -u)
  mkdir -m 700 "$dir" 2>/dev/null || true
  if [ -L "$dir" ] || [ ! -d "$dir" ] || [ ! -O "$dir" ]; then
    echo "$dir is not a folder of this user's own: remove it or set XDG_RUNTIME_DIR" >&2
    return 1
  fi
  if (( 8#$(stat -c %a "$dir") & 8#022 )); then
    echo "$dir can be written by others: remove it or set XDG_RUNTIME_DIR" >&2
    return 1
  fi
  chmod 700 "$dir"
  echo "$dir"
}
XDG_RUNTIME_DIR=$(runtime_dir)
export XDG_RUNTIME_DIR

# The emulator's port and, where the session has none, Xvfb's authority file;
# removed at the end.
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

# Becomes the editor, in run/.
exec_editor() {
  cd run
  export FONTCONFIG_FILE="$root/resources/fonts.conf"
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "no display: running under Xvfb" >&2
    : >"$tmp/Xauthority"
    exec xvfb-run -a -f "$tmp/Xauthority" "$root/build/orvek"
  fi
  exec "$root/build/orvek"
}

# Points the settings at the emulator on port $1, keeping the language.
point_settings() {
  local ini=run/translations/user.ini lang=0
  [ -f "$ini" ] && lang=$(sed -n 's/^language=//p' "$ini" | head -n1)
  printf '[config]\nlanguage=%s\nIP=127.0.0.1\nPORT=%s\n' "${lang:-0}" "$1" >"$ini"
}

# True while an editor listens at its single-instance socket in the runtime
# folder: a listening socket the system lists is bound to that file (matched
# by its inode, as it is bound under a temporary name first). Without ss
# (iproute2, which the first start installs) none is seen.
editor_listens() {
  local socket=$XDG_RUNTIME_DIR/QuorvaneOrvek ino
  [ -S "$socket" ] || return 1
  ino=$(stat -c %i "$socket") || return 1
  [[ $(ss -xlne 2>/dev/null) == *" ino:$ino dev:"* ]]
}

# A run holds a lock on the runtime folder for as long as it, or anything it
# started, lives, and a running editor holds it too. Held with an editor
# listening: hand over to it at once; nothing is installed, built or started.
# Held with none: another run is still starting, and its editor is the one.
exec 9<"$XDG_RUNTIME_DIR"
if ! flock -n 9; then
  exec 9<&-
  if ! editor_listens; then
    echo "another start of this command is under way (installing, building or starting its editor): start again once its editor is up" >&2
    exit 1
  fi
  if [ ! -x build/orvek ]; then
    echo "an editor runs already, but build/orvek, which would hand over to it, is not built: build it first" >&2
    exit 1
  fi
  echo "an editor runs already: handing over to it"
  mkdir -p run
  (exec_editor)
  exit 0
fi

bash scripts/install-deps.sh
# Only the two programs this command runs.
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target orvek orvek-emulator
mkdir -p run/translations

# Ends a process and everything it started.
kill_tree() {
  local child
  for child in $(pgrep -P "$1" || true); do
    kill_tree "$child"
  done
  kill "$1" 2>/dev/null || true
}

# Ends the editor started as process $1 and then its display: under xvfb-run
# the editor is its child, along with Xvfb. xvfb-run goes first, so that no
# shell is left to report the editor's end as "Terminated".
stop_editor() {
  local pid children child
  pid=$(pgrep -x -P "$1" orvek || true)
  if [ -z "$pid" ]; then
    pid=$1
  else
    children=$(pgrep -P "$1" || true)
    kill "$1" 2>/dev/null || true
  fi
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  for child in ${children:-}; do
    kill_tree "$child"
  done
  kill_tree "$1"
}

if $console; then
  (
    port=$(emulator_port)
    [ -n "$port" ] || { echo "the emulator did not start" >&2; exit 1; }
    echo "emulator on 127.0.0.1:$port; editor started (menu: connect); type line commands (\"help\" lists them), \"quit\" ends" >&2
    point_settings "$port"
    exec_editor >run/editor.log 2>&1
  ) &
  editor=$!
  trap 'stop_editor $editor; rm -rf "$tmp"' EXIT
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
point_settings "$port"
(exec_editor)
