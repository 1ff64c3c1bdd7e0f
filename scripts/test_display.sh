#!/usr/bin/env bash
# The module at a real X display: for each window manager (openbox, then icewm; or those named in
# WMS) a virtual display (Xvfb), the window manager on it, and the drawing program veldar on it
# (QT_QPA_PLATFORM=xcb), worked with real X events (xdotool) along one whole road: the disc-spring
# command, a spring designed and accepted, "Построение" left by "Отмена" and pressed again, a detail
# drawing placed with a click on the sheet after one turn of the phantom with the keyboard, the
# module closed, the drawing saved.
# Then: exactly one spring macro in the saved drawing, turned by the key (so the keys went to the
# host's window during the placement), and the host's window never iconified (its WM_STATE polled
# all along). Screenshots go to build/display-<wm>-placement.png and build/display-<wm>.png.
# Whatever happens, what this script started (Xvfb, the window manager, veldar) is stopped by its
# process id. Usage: scripts/test_display.sh [build dir, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${1:-${BUILD_DIR:-build}}
build_dir=$(cd "$build_dir" && pwd)
veldar=$build_dir/bin/veldar
[ -x "$veldar" ] || { echo "test_display: $veldar is not built" >&2; exit 2; }
./scripts/install-deps.sh
for tool in Xvfb xdotool xprop xwininfo xdpyinfo import; do
  command -v "$tool" >/dev/null || { echo "test_display: $tool is missing" >&2; exit 2; }
done

# Every wait has a deadline; nothing waits a fixed time for a window.
step_timeout=${STEP_TIMEOUT:-40}
pids=()
work=$(mktemp -d)
stop_all() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  pids=()
}
trap 'stop_all; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

fail() {
  echo "test_display [$wm]: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    import -display "$DISPLAY" -window root "$build_dir/display-$wm-failed.png" 2>/dev/null || true
    echo "test_display [$wm]: the screen is in $build_dir/display-$wm-failed.png" >&2
  fi
  exit 1
}

# until DESCRIPTION COMMAND...: runs COMMAND until it succeeds or the step's deadline passes.
until_ok() {
  local what=$1
  shift
  local deadline=$((SECONDS + step_timeout))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || fail "timed out waiting for $what"
    sleep 0.1
  done
}

# window TITLE: the id of the visible window whose title matches, waiting for it to appear.
window() {
  timeout "$step_timeout" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1 ||
    fail "no window \"$1\" appeared"
}
visible() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
# keys WINDOW: waits until WINDOW has the keyboard, asking the window manager for it meanwhile; a key
# sent while a new window is still being mapped and focused would go elsewhere. Both are asked: the
# window manager names the active window before it moves the X input focus there, and a key goes
# where the input focus is.
keys() {
  until_ok "the keyboard in window $1" sh -c \
    "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $1 ] && [ \"\$(xdotool getwindowfocus 2>/dev/null)\" = $1 ] ||
      { xdotool windowactivate $1; false; }"
}
gone() { ! visible "$1"; }

# click WINDOW X Y: a left click at a point of the window's client area.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# fill WINDOW X Y TEXT: a click into a box, its text selected and typed over.
fill() {
  click "$1" "$2" "$3"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$4"
}

free_display() {
  local n
  for n in $(seq 77 120); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      echo "$n"
      return
    fi
  done
  echo "test_display: no free display number" >&2
  exit 2
}

road() {
  wm=$1
  local run=$work/$wm
  mkdir -p "$run/home" "$run/data"
  export HOME=$run/home XDG_CONFIG_HOME=$run/home/.config XDG_DATA_HOME=$run/home/.local/share
  export SPR_TLV_DATA_DIR=$run/data
  local n
  n=$(free_display)
  Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >"$run/xvfb.log" 2>&1 &
  pids+=($!)
  export DISPLAY=:$n
  until_ok "the display :$n" xdpyinfo
  case $wm in
  openbox) openbox --sm-disable >"$run/wm.log" 2>&1 & ;;
  icewm) icewm >"$run/wm.log" 2>&1 & ;;
  *) "$wm" >"$run/wm.log" 2>&1 & ;;
  esac
  pids+=($!)
  until_ok "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

  # The save dialog opens in the program's working folder: the file name alone is typed.
  (cd "$run" && exec env QT_QPA_PLATFORM=xcb "$veldar" >"$run/veldar.log" 2>&1) &
  local veldar_pid=$!
  pids+=($veldar_pid)
  local host
  host=$(window "Veldar")

  # The host's window state, all along the road.
  (
    while kill -0 "$veldar_pid" 2>/dev/null; do
      xprop -id "$host" WM_STATE 2>/dev/null | grep 'window state' || true
      sleep 0.1
    done
  ) >"$run/host-states.log" &
  pids+=($!)

  # A shortcut goes by XTEST to the window with the input focus. Aimed at a window (--window), xdotool
  # picks XTEST or a sent event per key event: when the press opens a window that takes the focus
  # before the release, the releases go as sent events, which the server does not count, and Ctrl
  # stays held for every key after it.
  keys "$host"
  xdotool key ctrl+t
  local main
  main=$(window "Проектирование тарельчатых пружин")
  # Places in the windows' client areas, as the windows lay themselves out (DejaVu Sans 9 pt); a
  # window that changes its layout changes them (the failure's screenshot shows where things are).
  keys "$main"
  xdotool key Return # "Проектный расчет", the button the window opens with the focus on
  local design
  design=$(window "Проектный расчет тарельчатых пружин")
  keys "$design"
  fill "$design" 280 197 40   # outer diameter, not above
  fill "$design" 280 228 22   # inner diameter, not below
  fill "$design" 510 55 1500  # preload force
  fill "$design" 510 96 2500  # working force
  fill "$design" 510 251 3    # working travel
  xdotool key Return          # OK, the window's default button
  local results
  results=$(window "Результаты расчета")
  click "$results" 350 176 # OK: the current (last) row
  local question
  question=$(window "^(TELVORA|ТЕЛВОРА)$") # the acceptance question
  keys "$question"
  xdotool key Return # "Да"
  until_ok "the calculation window to close" gone "Проектный расчет тарельчатых пружин"
  main=$(window "Проектирование тарельчатых пружин")
  click "$main" 371 328 # "Построение"
  local build
  build=$(window "Параметры построения")
  # "Отмена" first: the main window comes back and nothing is built; then "Построение" again.
  click "$build" 421 189
  until_ok "the build window to close" gone "Параметры построения"
  main=$(window "Проектирование тарельчатых пружин")
  click "$main" 371 328
  build=$(window "Параметры построения")
  click "$build" 421 161 # OK: a detail drawing
  until_ok "the build window to step aside" gone "Параметры построения"
  until_ok "the host's window with the keyboard" sh -c "[ \"\$(xdotool getactivewindow)\" = $host ]"
  # One turn of the phantom by the keyboard (15° clockwise), then the click on the sheet.
  xdotool mousemove --window "$host" 700 400
  xdotool key Right
  sleep 0.3
  import -window root "$build_dir/display-$wm-placement.png"
  click "$host" 700 400
  main=$(window "Проектирование тарельчатых пружин")
  until_ok "the build window to close" gone "Параметры построения"
  click "$main" 371 361 # "Отмена"
  until_ok "the module to close" gone "Проектирование тарельчатых пружин"
  import -window root "$build_dir/display-$wm.png"

  # Saved as the user saves: Ctrl+S, the file name typed into the save dialog.
  local drawing=$run/drawing.vdoc
  keys "$host"
  xdotool key ctrl+s
  local dialog
  dialog=$(window "Сохранить")
  keys "$dialog"
  xdotool type --delay 20 "$(basename "$drawing")"
  xdotool key Return
  until_ok "the saved drawing" test -s "$drawing"

  local macros
  macros=$(grep -c '^macro ' "$drawing" || true)
  [ "$macros" = 1 ] || fail "the drawing holds $macros spring macros, not 1"
  local angle
  angle=$(awk '$1 == "macro" { print $8 }' "$drawing")
  awk -v a="$angle" 'BEGIN { exit !(a > 74.99 && a < 75.01) }' ||
    fail "the spring was placed at $angle°, not at 75° (the key did not reach the host's window)"
  if grep -q Iconic "$run/host-states.log"; then
    fail "the host's window was iconified during the road"
  fi
  grep -q Normal "$run/host-states.log" || fail "the host's window state was never read"
  stop_all
  echo "test_display [$wm]: one spring placed at 75°, the host's window never iconified;" \
    "screens in $build_dir/display-$wm-placement.png and $build_dir/display-$wm.png"
}

for wm in ${WMS:-openbox icewm}; do
  road "$wm"
done
