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
for library in libSpr_Tlv.so libspr_vapi2d5.so libspr_vapi5.so; do
  if ! grep -qx "$work/prefix/lib/veldar/$library" <<<"$loaded"; then
    echo "not loaded from the installed tree: $library"
    exit 1
  fi
done
# No 3D document was made, so the 3D kernel stayed unloaded.
if grep -q 'v3DDoc' <<<"$loaded"; then
  echo "the 3D kernel was loaded without a 3D document"
  exit 1
fi
# The spring command loads each part, and what the part loads, from the installed tree.
state="$(cd "$(dirname "$0")/../.." && pwd)/data/examples/spring_40.json"
while IFS='|' read -r command needs; do
  # shellcheck disable=SC2086
  LD_DEBUG=libs "$work/prefix/bin/spring" $command --state "$state" >/dev/null 2>"$work/loader.txt"
  loaded=$(grep -o 'calling init: [^ ]*' "$work/loader.txt" | awk '{print $3}')
  for library in $needs; do
    if ! grep -qx "$work/prefix/lib/veldar/$library" <<<"$loaded"; then
      echo "spring ${command%% *}: not loaded from the installed tree: $library"
      exit 1
    fi
  done
done <<EOF
model3d --out $work/m.step|spring_model3d.so libspr_vapi5.so v3DDoc.so
draw --drawing detail --image section --out $work/d.dxf|spring_draw.so libspr_vapi2d5.so
report --out $work/r.pdf|spring_pdf.so
EOF
for file in Base/book1_3.xls Base/book2_4.xls spring.hlp sMaterial.csv libsMaterial.so; do
  test -e "$work/prefix/lib/veldar/$file" || { echo "missing from the installed tree: $file"; exit 1; }
done
echo "installed tree runs from $work/elsewhere"
