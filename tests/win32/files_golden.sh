#!/usr/bin/env bash
# The files the Windows build writes, byte for byte the golden files of the Linux build: for every
# state NAME.json in GOLDEN_DIR, the source-data file (NAME.tlv), the state file (NAME.tas) and the
# 400-byte record (NAME.rec), each written by the Windows spring command to a file and compared.
# A difference leaves the Windows output in WORK_DIR; scripts/promote_golden.sh is not for these:
# they are made by the Linux build (`spring tlv write`, `statefile write`, `record encode`).
#   files_golden.sh EMULATOR SPRING GOLDEN_DIR WORK_DIR
set -euo pipefail
emulator=$1 spring=$2 golden=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
failures=0
for state in "$golden"/*.json; do
  name=$(basename "$state" .json)
  "$emulator" "$spring" tlv write --state "$state" --out "$work/$name.tlv"
  "$emulator" "$spring" statefile write --state "$state" --out "$work/$name.tas"
  "$emulator" "$spring" record encode --state "$state" --out "$work/$name.rec"
  for ext in tlv tas rec; do
    if cmp "$golden/$name.$ext" "$work/$name.$ext"; then
      echo "ok: $name.$ext"
    else
      echo "FAILED: $name.$ext differs from the Linux build's; the Windows output is $work/$name.$ext"
      failures=$((failures + 1))
    fi
  done
done
exit $((failures > 0))
