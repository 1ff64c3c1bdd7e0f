#!/usr/bin/env bash
# The whole road under wine: the Windows host program (with the 2D stand-in as vAPI2D5.dll, the
# recording automation object as vAPI5.dll and a 3D library beside it) calls Spr_Tlv.dll in a folder
# named in Russian; the module's scripted service walks tests/win32/road/road.script through its
# windows. Then the state file, the drawing document, the PDF report (as pdftotext reads it) and
# the automation calls must equal the Linux build's files of the same road (golden/road).
#   module_road.sh EMULATOR HOST_PROGRAM MODULE VAPI2D5 VAPI5 DATA_DIR ROAD_DIR GOLDEN_DIR WORK_DIR
set -euo pipefail
emulator=$1 host=$2 module=$3 vapi2d5=$4 vapi5=$5 data=$6 road=$7 golden=$8 work=$9
windows() { local p="Z:$1"; echo "${p//\//\\}"; }
folder="$work/Модуль пружин"
rm -rf "$work"
mkdir -p "$folder" "$work/host" "$work/out" "$work/data"
cp "$module" "$folder/"
cp -r "$data/Base" "$data/Forms" "$data/spring.hlp" "$folder/"
cp "$host" "$vapi2d5" "$vapi5" "$work/host/"
# The host's 3D module counts as there when its library beside the host program has 32 bytes or more.
head -c 64 /dev/zero >"$work/host/v3DDoc.dll"
out_windows=$(windows "$work/out")
sed "s|@OUT@|${out_windows//\\/\\\\}|g" "$road/road.script" >"$work/road.script"
export SPR_TLV_SCRIPT SPR_TLV_DATA_DIR
SPR_TLV_SCRIPT=$(windows "$work/road.script")
SPR_TLV_DATA_DIR=$(windows "$work/data")
"$emulator" "$work/host/$(basename "$host")" "$(windows "$folder/Spr_Tlv.dll")" road "$out_windows" ||
  { echo "FAILED: the host program ended with status $?"; exit 1; }
failures=0
log=$(tr -d '\r' <"$work/road.script.log")
if [ "$(tail -n 1 <<<"$log")" != "done" ]; then
  echo "FAILED: the script did not run to its end"
  sed 's/^/    /' <<<"$log"
  exit 1
fi
echo "ok: the script ran to its end ($(wc -l <<<"$log") lines of log)"
# The report carries the day of its calculation.
pdftotext "$work/out/report.pdf" - | sed -E 's/\b[0-9]{2}\.[0-9]{2}\.[0-9]{4}\b/DD.MM.YYYY/g' >"$work/out/report.txt"
same() { # what, golden file, actual file
  if cmp -s "$2" "$3"; then
    echo "ok: $1 as on Linux"
  else
    echo "FAILED: $1 differs from the Linux build's ($2)"
    diff "$2" "$3" | head -n 20 | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}
same "the state file" "$golden/spr_tlv.tas" "$work/data/spr_tlv.tas"
same "the drawing document" "$golden/document.txt" "$work/out/document.txt"
# Windows' font engine places glyphs on its own grid, and pdftotext then splits words where the
# Linux build's PDF has none: the text is compared letter for letter, without its spacing.
tr -d '[:space:]' <"$golden/report.txt" >"$work/out/report.golden.letters"
tr -d '[:space:]' <"$work/out/report.txt" >"$work/out/report.letters"
same "the report's text (spacing aside)" "$work/out/report.golden.letters" "$work/out/report.letters"
same "the automation calls" "$golden/calls3d.txt" "$work/out/calls3d.txt"
exit $((failures > 0))
