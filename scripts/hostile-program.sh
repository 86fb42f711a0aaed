#!/usr/bin/env bash
# The real program started on each hostile file, as a user starts it: the Release build's viewer under Xvfb with
# software OpenGL, the file named on its command line. For each file it waits until the main window shows and the
# program goes idle (its processor time grows by less than IDLE_CPU seconds over IDLE_WINDOW seconds), then prints
# the program's processor time and peak resident size (VmHWM), each also above those of the small valid
# text-node-entry-control.xqfx, and what it shows: the window's title and any box (a refusal's "File Open Error",
# a "File Read Warning", an internal "Error").
#
# Then, on an opened file, it does what a user does next, one step at a time, each waiting for idle again and
# measured as the processor time and peak resident size it adds, printed above the control's step:
#   play   - the Animation tool bar's Play, PLAY_SECONDS (default 1) of playing, then its Pause and Skip to Start;
#   states - the state list (the tool bar's "Current Time Step" box) opened and its last state chosen;
#   case   - a double click on the first case in the Cases panel (selects it and shows it again).
# Boxes that show are noted with the step and closed with their OK button. The widgets are found through the
# program's accessibility interface (by role, name and tool tip: scripts/hostile-program-ui.py) and clicked with
# xdotool. The program has no switch to quit by itself: its figures are read from /proc, then it is ended. Each
# run has fresh settings and log folders of its own; the whole run has an X server and a session bus of its own,
# with accessibility on for every file, the control included.
#
# Usage: scripts/hostile-program.sh [folder of the files] [release build folder (default build/release)]
# The folder defaults to the first of ../shared/hostile and ../../shared/hostile that exists; the control must be
# in it (any folder with a copy of the control will do, the sweep's output for one). A file or a step that keeps
# the program busy for BUSY_LIMIT seconds (default 120) is reported as busy, with its figures at that moment, and
# its later steps are skipped. With LOG_FOLDER set, the program's log of each file is kept there as FILE.log.
# Needs xwininfo (x11-utils), xdotool, dbus-run-session (dbus), the accessibility bus (at-spi2-core) and
# python3-pyatspi, all from Debian: scripts/setup-deps.sh installs them.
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
PLAY_SECONDS=${PLAY_SECONDS:-1}
LOG_FOLDER=${LOG_FOLDER:-}
PYTHON=/usr/bin/python3
UI="$PYTHON scripts/hostile-program-ui.py"
BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher

command -v xwininfo >/dev/null || { echo "xwininfo is missing: apt-get install x11-utils" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing: apt-get install xdotool" >&2; exit 1; }
command -v dbus-run-session >/dev/null || { echo "dbus-run-session is missing: apt-get install dbus" >&2; exit 1; }
[ -x "$BUS_LAUNCHER" ] || { echo "the accessibility bus is missing: apt-get install at-spi2-core" >&2; exit 1; }
"$PYTHON" -c 'import pyatspi' 2>/dev/null || { echo "pyatspi is missing: apt-get install python3-pyatspi" >&2; exit 1; }
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM: build the target OrvViewer of a Release build there" >&2; exit 1; }
[ -f "$FOLDER/$CONTROL" ] || { echo "the control $CONTROL is not in $FOLDER" >&2; exit 1; }

# One X server and one session bus for the whole run.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$FOLDER" "$BUILD_DIR"
fi
if [ -z "${HOSTILE_PROGRAM_BUS:-}" ]; then
  HOSTILE_PROGRAM_BUS=1 exec dbus-run-session -- "$0" "$FOLDER" "$BUILD_DIR"
fi
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=${LP_NUM_THREADS:-0} QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# The accessibility bus must be up before the program starts, or the program does not register on it.
"$BUS_LAUNCHER" --launch-immediately >/dev/null 2>&1 &
BUS_PID=$!
trap 'kill "$BUS_PID" 2>/dev/null || true' EXIT
for _ in 1 2 3 4 5 6 7 8 9 10; do
  "$PYTHON" -c 'import pyatspi; pyatspi.Registry.getDesktop(0)' >/dev/null 2>&1 && break
  sleep 0.5
done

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

# Waits until the process is idle; prints "idle", "busy" (past BUSY_LIMIT seconds from now) or "ended".
# With "shown" as the second argument it first waits for the main window.
wait_idle() {
  local pid=$1 shown=${2:-1} start now cpu last=""
  start=$(date +%s.%N)
  while kill -0 "$pid" 2>/dev/null; do
    sleep "$IDLE_WINDOW"
    cpu=$(cpu_seconds "$pid")
    [ -n "$cpu" ] || break
    if [ "$shown" = 0 ] && window_names | grep -q 'Orvane 3D Viewer'; then shown=1; fi
    if [ "$shown" = 1 ] && [ -n "$last" ] && awk -v a="$cpu" -v b="$last" -v d="$IDLE_CPU" 'BEGIN { exit !(a - b < d) }'; then
      echo idle
      return
    fi
    last=$cpu
    now=$(date +%s.%N)
    if awk -v a="$now" -v b="$start" -v l="$BUSY_LIMIT" 'BEGIN { exit !(a - b > l) }'; then
      echo busy
      return
    fi
  done
  echo ended
}

click() {
  xdotool mousemove "$1" "$2" click ${3:+--repeat "$3" --delay 120} 1
}

# One step after the open: does it, waits for idle, prints "cpu-added peak-added state[: boxes]".
# The positions of the widgets are in the associative array AT.
step() {
  local pid=$1 name=$2 cpu0 peak0 cpu1 peak1 state boxes
  cpu0=$(cpu_seconds "$pid")
  peak0=$(peak_mb "$pid")
  case $name in
    play)
      [ -n "${AT[play]:-}" ] && [ -n "${AT[pause]:-}" ] && [ -n "${AT[start]:-}" ] || { echo "- - no Play"; return; }
      click ${AT[play]}
      sleep "$PLAY_SECONDS"
      click ${AT[pause]}
      sleep 0.2
      click ${AT[start]}
      ;;
    states)
      [ -n "${AT[states]:-}" ] || { echo "- - no state list"; return; }
      click ${AT[states]}
      sleep 0.5
      xdotool key End sleep 0.2 key Return
      ;;
    case)
      [ -n "${AT[case]:-}" ] || { echo "- - no case"; return; }
      click ${AT[case]} 2
      ;;
  esac
  state=$(wait_idle "$pid")
  cpu1=$(cpu_seconds "$pid")
  peak1=$(peak_mb "$pid")
  if [ "$state" = ended ] || [ -z "$cpu1" ]; then
    echo "- - ended"
    return
  fi
  boxes=""
  [ "$state" = idle ] && boxes=$($UI "$pid" boxes 2>/dev/null | paste -sd '|' -)
  awk -v a="$cpu1" -v b="$cpu0" -v p="$peak1" -v q="$peak0" -v s="$state${boxes:+: $boxes}" \
    'BEGIN { printf "%.3f %d %s\n", a - b, p - q, s }'
}

# Starts the program on the file and prints "cpu peak state" once it is idle (or busy past the limit), then a line
# "STEP cpu-added peak-added state" for each step.
measure() {
  local file=$1 home pid state names cpu peak line boxes
  home=$(mktemp -d)
  mkdir -p "$home/config" "$home/system" "$home/data"
  XDG_CONFIG_HOME="$home/config" XDG_CONFIG_DIRS="$home/system" XDG_DATA_HOME="$home/data" \
    "$PROGRAM" "$file" -software >/dev/null 2>&1 &
  pid=$!
  state=$(wait_idle "$pid" 0)
  if [ "$state" = ended ] || ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null && state="ended" || state="ended with $?"
    echo "- - $state"
    rm -rf "$home"
    return
  fi
  cpu=$(cpu_seconds "$pid")
  peak=$(peak_mb "$pid")
  names=$(window_names | paste -sd '|' -)
  echo "$cpu $peak $state: ${names:-no window}"
  if [ "$state" = idle ]; then
    # Boxes of the open are closed first: they hold the main window.
    boxes=$($UI "$pid" boxes 2>/dev/null | paste -sd '|' -)
    echo "open - - ${boxes:+boxes: $boxes}"
    declare -A AT=()
    while read -r what x y; do
      [ -n "$what" ] && AT[$what]="$x $y"
    done < <($UI "$pid" where 2>/dev/null || true)
    for name in play states case; do
      line=$(step "$pid" "$name")
      if [ "$line" = "- - ended" ]; then
        wait "$pid" 2>/dev/null && line="- - ended" || line="- - ended with $?"
      fi
      echo "$name $line"
      case $line in *busy*|*ended*) break ;; esac
    done
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -n "$LOG_FOLDER" ]; then
    find "$home/data" -name '*Log.txt' -exec cp {} "$LOG_FOLDER/$(basename "$file").log" \; 2>/dev/null || true
  fi
  rm -rf "$home"
}

# The figures of one file: the open's line, then one line per step that ran.
declare -A CONTROL_STEP=()
read_measure() {
  local file=$1 first=1 what a b rest
  OPEN_LINE=""
  declare -gA STEP_CPU=() STEP_PEAK=() STEP_STATE=()
  while read -r line; do
    if [ "$first" = 1 ]; then OPEN_LINE=$line; first=0; continue; fi
    read -r what a b rest <<<"$line"
    STEP_CPU[$what]=$a
    STEP_PEAK[$what]=$b
    STEP_STATE[$what]=$rest
  done < <(measure "$file")
}

read_measure "$FOLDER/$CONTROL"
read -r control_cpu control_peak control_state <<<"$OPEN_LINE"
echo "control $CONTROL: ${control_cpu} s of processor time, ${control_peak} MB peak ($control_state)"
steps_text=""
for name in play states case; do
  CONTROL_STEP[$name]="${STEP_CPU[$name]:--} ${STEP_PEAK[$name]:--}"
  steps_text+=" $name +${STEP_CPU[$name]:--} s +${STEP_PEAK[$name]:--} MB (${STEP_STATE[$name]:-not run});"
done
echo "control steps:${steps_text%;}"
printf '%-52s %9s %9s %11s %11s %12s %12s %12s  %s\n' "file" "cpu s" "peak MB" "cpu-ctl s" "peak-ctl MB" \
  "play-ctl" "states-ctl" "case-ctl" "state: windows"
for file in "$FOLDER"/*.xqf "$FOLDER"/*.xqfx; do
  [ -f "$file" ] || continue
  read_measure "$file"
  read -r cpu peak state <<<"$OPEN_LINE"
  above_cpu=-
  above_peak=-
  if [ "$cpu" != "-" ]; then
    above_cpu=$(awk -v a="$cpu" -v b="$control_cpu" 'BEGIN { printf "%.2f", a - b }')
    above_peak=$(awk -v a="$peak" -v b="$control_peak" 'BEGIN { printf "%.0f", a - b }')
  fi
  # Each step as "processor seconds/peak MB" added above the control's same step; "-" when it did not run.
  notes=""
  columns=()
  [ -n "${STEP_STATE[open]:-}" ] && notes+="; open ${STEP_STATE[open]}"
  for name in play states case; do
    if [ -n "${STEP_CPU[$name]:-}" ] && [ "${STEP_CPU[$name]}" != - ]; then
      read -r ccpu cpeak <<<"${CONTROL_STEP[$name]}"
      columns+=("$(awk -v a="${STEP_CPU[$name]}" -v b="$ccpu" -v p="${STEP_PEAK[$name]}" -v q="$cpeak" \
        'BEGIN { if (b == "-") { b = 0; q = 0 } printf "%.2f/%d", a - b, p - q }')")
    else
      columns+=("-")
    fi
    if [ -n "${STEP_STATE[$name]:-}" ] && [ "${STEP_STATE[$name]}" != idle ]; then
      notes+="; $name ${STEP_STATE[$name]}"
    fi
  done
  printf '%-52s %9s %9s %11s %11s %12s %12s %12s  %s\n' "$(basename "$file")" "$cpu" "$peak" "$above_cpu" \
    "$above_peak" "${columns[0]}" "${columns[1]}" "${columns[2]}" "$state$notes"
done
