#!/usr/bin/env bash
# Remakes docs/windows/main_window.png and docs/windows/design_window.png: Spr_Tlv.dll of the
# Windows build (build-win32/, or BUILD_DIR) called by the Windows test host under wine on a real
# display (Xvfb with openbox, the qwindows platform), in a prefix of its own whose dialog fonts are
# DejaVu Sans (wine has no Tahoma and would fall back to a serif). Needs xvfb, openbox, xdotool and
# imagemagick; stops what it started.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-win32}
display=:${PICTURE_DISPLAY:-79}
work=$(mktemp -d)
export WINEPREFIX=$PWD/$build/wine-prefix-x11 WINEDEBUG=-all WINEARCH=win32 WINEDLLOVERRIDES=mscoree,mshtml=
export LC_ALL=C.UTF-8
xvfb="" wm="" host=""
cleanup() {
  [ -n "$host" ] && kill "$host" 2>/dev/null
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
if [ ! -f "$WINEPREFIX/.spr-ready" ]; then
  wineboot -i >/dev/null 2>&1
  for face in "MS Shell Dlg" "MS Shell Dlg 2" Tahoma "Segoe UI"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "DejaVu Sans" /f >/dev/null 2>&1
  done
  wineserver -w
  touch "$WINEPREFIX/.spr-ready"
fi
folder="$work/Модуль пружин"
mkdir -p "$folder" "$work/host"
cp "$build/bin/Spr_Tlv.dll" "$folder/"
cp -r data/Base data/Forms data/spring.hlp "$folder/"
cp "$build/bin/module_host.exe" "$build/bin/vAPI2D5.dll" "$work/host/"
dll="Z:$folder/Spr_Tlv.dll"
wine "$work/host/module_host.exe" "${dll//\//\\}" show >/dev/null 2>&1 &
host=$!
mkdir -p docs/windows
grab() { # window name, picture
  local id
  id=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -n 1) ||
    { echo "windows_pictures: no window «$1» appeared" >&2; exit 1; }
  sleep 1.5
  import -frame -window "$id" "docs/windows/$2"
  echo "docs/windows/$2"
  echo "$id"
}
main=$(grab "Проектирование тарельчатых пружин" main_window.png | tail -n 1)
# "Проектный расчет", the first button of the right column, clicked as a user clicks it.
xdotool mousemove --window "$main" 370 150 click 1
design=$(grab "Проектный расчет" design_window.png | tail -n 1)
xdotool windowactivate --sync "$design" key Escape
sleep 1
xdotool windowactivate --sync "$main" key Escape
wait "$host" || true
host=""
