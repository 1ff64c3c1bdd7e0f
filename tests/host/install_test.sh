#!/usr/bin/env bash
# cmake --install lays out the program with the module, its files and the stand-ins so that the
# installed tree runs from any directory, loading nothing from the build tree.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
printf 'new A3\ncommand\npress bt_cancel\nwait-idle\n' >steps.veldar
log=$(SPR_TLV_DATA_DIR="$work/data" LD_DEBUG=libs "$work/prefix/bin/veldar" --script steps.veldar 2>"$work/loader.txt")
echo "$log"
grep -q '^done: 4 steps' <<<"$log"
loaded=$(grep -o 'calling init: [^ ]*' "$work/loader.txt" | awk '{print $3}')
for library in libSpr_Tlv.so libspr_vapi2d5.so libspr_vapi5.so v3DDoc.so; do
  if ! grep -qx "$work/prefix/lib/veldar/$library" <<<"$loaded"; then
    echo "not loaded from the installed tree: $library"
    exit 1
  fi
done
if grep -q "^$(cd "$build" && pwd)" <<<"$loaded"; then
  echo "loaded from the build tree:"
  grep "^$(cd "$build" && pwd)" <<<"$loaded"
  exit 1
fi
for file in Base/book1_3.xls Base/book2_4.xls spring.hlp sMaterial.csv libsMaterial.so; do
  test -e "$work/prefix/lib/veldar/$file" || { echo "missing from the installed tree: $file"; exit 1; }
done
echo "installed tree runs from $work/elsewhere"
