#!/usr/bin/env bash
# The real program started on each hostile file, as a user starts it: the Release build's viewer under Xvfb with
# software OpenGL, the file named on its command line. For each file it waits until the main window shows and the
# program goes idle (its processor time grows by less than IDLE_CPU seconds over IDLE_WINDOW seconds), then prints
# the program's processor time and peak resident size (VmHWM), each also above those of the small valid
# text-node-entry-control.xqfx, and what it shows: the window's title and any box (a refusal's "File Open Error",
# a "File Read Warning", an internal "Error"). The program has no switch to quit by itself: its figures are read
# from /proc once it is idle, then it is ended. Each run has fresh settings and log folders of its own.
#
# Usage: scripts/hostile-program.sh [folder of the files] [release build folder (default build/release)]
# The folder defaults to the first of ../shared/hostile and ../../shared/hostile that exists. A file that keeps
# the program busy for BUSY_LIMIT seconds (default 120) is reported as busy, with its figures at that moment.
# Needs xwininfo (Debian's x11-utils) to see the windows.
set -euo pipefail
cd "$(dirname "$0")/.."

FOLDER=${1:-}
if [ -z "$FOLDER" ]; then
  for candidate in ../shared/hostile ../../shared/hostile; do
    if [ -d "$candidate" ]; then FOLDER=$candidate; break; fi
  done
fi
[ -n "$FOLDER" ] && [ -d "$FOLDER" ] || { echo "no folder of hostile files found; name it as the first argument" >&2; exit 1; }
BUILD_DIR=${2:-build/release}
PROGRAM="$BUILD_DIR/Viewer/OrvViewer"
CONTROL=text-node-entry-control.xqfx
BUSY_LIMIT=${BUSY_LIMIT:-120}
IDLE_WINDOW=${IDLE_WINDOW:-1.0}
IDLE_CPU=${IDLE_CPU:-0.02}

command -v xwininfo >/dev/null || { echo "xwininfo is missing: apt-get install x11-utils" >&2; exit 1; }
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM: build the target OrvViewer of a Release build there" >&2; exit 1; }
[ -f "$FOLDER/$CONTROL" ] || { echo "the control $CONTROL is not in $FOLDER" >&2; exit 1; }

# One X server for the whole run.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$FOLDER" "$BUILD_DIR"
fi
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=${LP_NUM_THREADS:-0} QT_QPA_PLATFORM=xcb

TICKS=$(getconf CLK_TCK)

# The process's processor time (user and system) in seconds; its command name has no blanks.
cpu_seconds() {
  awk -v ticks="$TICKS" '{ printf "%.3f", ($14 + $15) / ticks }' "/proc/$1/stat" 2>/dev/null || echo ""
}

peak_mb() {
  awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || echo ""
}

# The names of the program's windows that show, one a line.
window_names() {
  xwininfo -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\(.*\)": (.*/\1/p' |
    grep -E 'Orvane 3D Viewer|^File Open Error$|^File Read Warning$|^Error$' || true
}

# Starts the program on the file and prints "cpu peak state" once it is idle (or busy past the limit).
measure() {
  local file=$1 home pid start now cpu last shown state names
  home=$(mktemp -d)
  mkdir -p "$home/config" "$home/system" "$home/data"
  XDG_CONFIG_HOME="$home/config" XDG_CONFIG_DIRS="$home/system" XDG_DATA_HOME="$home/data" \
    "$PROGRAM" "$file" -software >/dev/null 2>&1 &
  pid=$!
  start=$(date +%s.%N)
  shown=0
  state=busy
  last=""
  while kill -0 "$pid" 2>/dev/null; do
    sleep "$IDLE_WINDOW"
    cpu=$(cpu_seconds "$pid")
    [ -n "$cpu" ] || break
    if [ "$shown" = 0 ] && window_names | grep -q 'Orvane 3D Viewer'; then shown=1; fi
    if [ "$shown" = 1 ] && [ -n "$last" ] && awk -v a="$cpu" -v b="$last" -v d="$IDLE_CPU" 'BEGIN { exit !(a - b < d) }'; then
      state=idle
      break
    fi
    last=$cpu
    now=$(date +%s.%N)
    if awk -v a="$now" -v b="$start" -v l="$BUSY_LIMIT" 'BEGIN { exit !(a - b > l) }'; then break; fi
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null && state="ended" || state="ended with $?"
    echo "- - $state"
    rm -rf "$home"
    return
  fi
  cpu=$(cpu_seconds "$pid")
  local peak
  peak=$(peak_mb "$pid")
  names=$(window_names | paste -sd '|' -)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  echo "$cpu $peak $state: ${names:-no window}"
}

read -r control_cpu control_peak control_state <<<"$(measure "$FOLDER/$CONTROL")"
echo "control $CONTROL: ${control_cpu} s of processor time, ${control_peak} MB peak ($control_state)"
printf '%-52s %9s %9s %11s %11s  %s\n' "file" "cpu s" "peak MB" "cpu-ctl s" "peak-ctl MB" "state: windows"
for file in "$FOLDER"/*.xqf "$FOLDER"/*.xqfx; do
  [ -f "$file" ] || continue
  read -r cpu peak state <<<"$(measure "$file")"
  above_cpu=-
  above_peak=-
  if [ "$cpu" != "-" ]; then
    above_cpu=$(awk -v a="$cpu" -v b="$control_cpu" 'BEGIN { printf "%.2f", a - b }')
    above_peak=$(awk -v a="$peak" -v b="$control_peak" 'BEGIN { printf "%.0f", a - b }')
  fi
  printf '%-52s %9s %9s %11s %11s  %s\n' "$(basename "$file")" "$cpu" "$peak" "$above_cpu" "$above_peak" "$state"
done
