#!/usr/bin/env bash
# The module library in a folder named in Russian, loaded by the Windows host program under wine:
# found by a path with backslashes and by one with slashes, in a new-spring and an edit run; its
# dictionary and its workbook are found beside it (a translated text, and the message when the
# workbook is missing).
#   module_run.sh EMULATOR HOST_PROGRAM MODULE DATA_DIR WORK_DIR
set -euo pipefail
emulator=$1 host=$2 module=$3 data=$4 work=$5
folder="$work/Модуль пружин"
rm -rf "$work"
mkdir -p "$folder"
cp "$module" "$folder/"
cp -r "$data/Base" "$folder/"
unix_dll="$folder/Spr_Tlv.dll"
# Wine's drive Z: is the root of the file system.
backslashes="Z:${unix_dll//\//\\}"
slashes="Z:$unix_dll"
failures=0

run() { # what, expected text line, arguments of the host program
  local what=$1 line=$2
  shift 2
  local out
  if ! out=$("$emulator" "$host" "$@" 2>&1) || ! grep -qxF "text: $line" <<<"${out//$'\r'/}"; then
    echo "FAILED: $what"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

left_out="Окна модуля не входят в эту сборку для Windows."
run "new spring, path with backslashes" "$left_out" "$backslashes" new "$left_out"
run "edit run, path with slashes" "$left_out" "$slashes" edit "$left_out"

# A dictionary beside the library (code page 1251, CR line ends) translates the text.
english="The module's windows are not part of this Windows build."
printf '"%s"="%s"\r' "$left_out" "$english" | iconv -f utf-8 -t cp1251 >"$folder/spring.dic"
run "the dictionary beside the library" "$english" "$backslashes" new "$english"
rm "$folder/spring.dic"

# Without its workbook the run says which file it could not read.
rm -r "$folder/Base"
out=$("$emulator" "$host" "$slashes" new "book1_3.xls" 2>&1) && status=0 || status=$?
if [ $status -ne 0 ] || ! grep -q 'Модуль пружин.Base.book1_3.xls' <<<"$out"; then
  echo "FAILED: a missing workbook is named"
  echo "$out" | sed 's/^/    /'
  failures=$((failures + 1))
else
  echo "ok: a missing workbook is named"
fi
exit $((failures > 0))
