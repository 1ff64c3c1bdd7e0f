#!/usr/bin/env bash
# The module library in a folder named in Russian, loaded by the Windows host program under wine:
# found by a path with backslashes and by one with slashes, in a new-spring and an edit run; its
# main window opens owned by the host's window, centred on it, with the host disabled meanwhile and
# enabled again after; its dictionary is found beside it (the caption translated); without its
# workbook the run shows only its message; without a host window, or with a handle that is not a
# window, the main window runs without owner.
#   module_run.sh EMULATOR HOST_PROGRAM MODULE DATA_DIR WORK_DIR
set -euo pipefail
emulator=$1 host=$2 module=$3 data=$4 work=$5
folder="$work/Модуль пружин"
rm -rf "$work"
mkdir -p "$folder"
cp "$module" "$folder/"
cp -r "$data/Base" "$data/Forms" "$data/spring.hlp" "$folder/"
unix_dll="$folder/Spr_Tlv.dll"
# Wine's drive Z: is the root of the file system.
backslashes="Z:${unix_dll//\//\\}"
slashes="Z:$unix_dll"
failures=0
main="Проектирование тарельчатых пружин"

run() { # what, expected output lines (one per argument after --), arguments of the host program
  local what=$1
  shift
  local expected=()
  while [ "$1" != "--" ]; do
    expected+=("$1")
    shift
  done
  shift
  local out missing=""
  out=$("$emulator" "$host" "$@" 2>&1) || missing="(exit status $?)"
  out=${out//$'\r'/}
  for line in "${expected[@]}"; do
    grep -qxF "$line" <<<"$out" || missing+=$'\n'"    missing: $line"
  done
  if [ -n "$missing" ]; then
    echo "FAILED: $what $missing"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

owned="window: $main | owner: host | centred: yes | host disabled: yes"
run "new spring, path with backslashes" "$owned" "host enabled after: yes" "runs: 2" -- "$backslashes" new
run "edit run, path with slashes" "$owned" "GetMacroParam" "runs: 2" -- "$slashes" edit
run "no host window" "window: $main | owner: none | centred: no | host disabled: no" "runs: 2" -- "$slashes" no-window
run "a handle that is not a window" "window: $main | owner: none | centred: no | host disabled: no" "runs: 2" -- \
  "$slashes" not-a-window

# A dictionary beside the library (code page 1251, CR line ends) translates the caption.
english="Disc spring design"
printf '"%s"="%s"\r' "$main" "$english" | iconv -f utf-8 -t cp1251 >"$folder/spring.dic"
run "the dictionary beside the library" "window: $english | owner: host | centred: yes | host disabled: yes" -- \
  "$backslashes" new
rm "$folder/spring.dic"

# Without its workbook the run shows its message box, owned by the host, and no main window.
rm -r "$folder/Base"
out=$("$emulator" "$host" "$slashes" new 2>&1) || true
out=${out//$'\r'/}
if ! grep -qxF "window: ТЕЛВОРА | owner: host | centred: yes | host disabled: yes" <<<"$out" ||
  grep -qF "window: $main" <<<"$out"; then
  echo "FAILED: a missing workbook ends the run with its message"
  echo "$out" | sed 's/^/    /'
  failures=$((failures + 1))
else
  echo "ok: a missing workbook ends the run with its message"
fi
exit $((failures > 0))
