#!/usr/bin/env bash
# The main job: builds the module and runs it in the drawing program veldar, as the host does. On a
# display the engineer's own session starts; without one the bundled example script works the
# module's windows headless (design, acceptance, detail and assembly drawings placed with the mouse,
# save, reopen, edit, 3D solid, exports). Then the same spring goes through the spring command in
# batch: listing, acceptance, report variables, the calculation report (PDF, RTF, prepared report),
# data and state files, record, drawings and the 3D model.
# The files are left in OUT_DIR (build/example by default).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
bin=${BUILD_DIR:-build}/bin
out=${OUT_DIR:-${BUILD_DIR:-build}/example}
mkdir -p "$out"
py=/usr/bin/python3
field() { "$py" -c 'import json,sys; d=json.load(open(sys.argv[1])); print(json.dumps(d[sys.argv[2]], ensure_ascii=False))' "$@"; }

# The host program: on a display the engineer's own session, else the bundled example script.
export SPR_TLV_DATA_DIR=${SPR_TLV_DATA_DIR:-$(cd "$out" && pwd)/data}
if [ -n "${DISPLAY:-}" ]; then
  echo "== veldar (the drawing program with the module) on $DISPLAY"
  exec "$bin/veldar"
fi
echo "== veldar --script data/examples/example.veldar"
# The windows' stored settings of this run stay with it, apart from the user's own.
XDG_CONFIG_HOME="$out/config" "$bin/veldar" --script data/examples/example.veldar --dir "$out" 2>/dev/null

# The same spring in batch, through the spring command on the engine and the stand-in hosts.
echo "== design listing of Base/book1_3.xls for data/examples/design_input.json"
"$bin/spring" list --state data/examples/design_input.json --table "$bin/Base/book1_3.xls" >"$out/listing.json"
"$py" -c 'import json,sys; d=json.load(open(sys.argv[1]))
print("\n".join("  " + " | ".join(r) for r in d["rows"]) or "  " + d["message"])' "$out/listing.json"

echo "== accepting the last listed row"
rows=$("$py" -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["rows"]))' "$out/listing.json")
"$bin/spring" accept --state data/examples/design_input.json --table "$bin/Base/book1_3.xls" --row "$rows" \
  >"$out/accept.json"
"$py" -c 'import json,sys; print(json.load(open(sys.argv[1]))["confirmation"].replace("\n\r", "\n"))' "$out/accept.json"
field "$out/accept.json" state >"$out/spring.json"

echo "== report variables"
"$bin/spring" report-vars --state "$out/spring.json" | tee "$out/report-vars.txt"

echo "== files"
"$bin/spring" tlv write --state "$out/spring.json" --out "$out/spring.tlv"
"$bin/spring" statefile write --state "$out/spring.json" --out "$out/spr_tlv.tas"
"$bin/spring" record encode --state "$out/spring.json" --out "$out/spring.rec"
"$bin/spring" report --state "$out/spring.json" --out "$out/report.pdf" >/dev/null
"$bin/spring" report --state "$out/spring.json" --out "$out/report.rtf" >/dev/null
"$bin/spring" report --state "$out/spring.json" --out "$out/report.frp" >/dev/null
"$bin/spring" draw --state "$out/spring.json" --drawing detail --image section --dimensions --axis \
  --requirements --title-block --scale 2:1 --place 200,150 --out "$out/detail.dxf"
"$bin/spring" draw --state "$out/spring.json" --drawing detail --image section --dimensions --axis \
  --requirements --title-block --scale 2:1 --place 200,150 --out "$out/detail.svg"
"$bin/spring" draw --state "$out/spring.json" --drawing assembly --image section --dimensions --axis \
  --specification --place 100,150 --place 250,150,90 --out "$out/assembly.svg"
"$bin/spring" model3d --state "$out/spring.json" --out "$out/spring.step" >"$out/model3d.json"
"$py" -c 'import json,sys; d=json.load(open(sys.argv[1])); print("  3D model: %d bodies, volume %.1f mm3, axial extent %.3f..%.3f mm" % (d["bodies"], d["volume"], *d["axialExtent"]))' "$out/model3d.json"

echo "== made in $out"
ls -1 "$out" | sed 's/^/  /'
