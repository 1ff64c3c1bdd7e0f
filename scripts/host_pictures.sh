#!/usr/bin/env bash
# Remakes the pictures of the host program under docs/ (veldar-*.png) from the real program, run
# offscreen through docs/host_pictures.veldar on the drawings of the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
bin=${BUILD_DIR:-build}/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/spring" accept --state data/examples/design_input.json --table "$bin/Base/book1_3.xls" --row 1 >"$work/accept.json"
/usr/bin/python3 -c 'import json,sys; json.dump(json.load(open(sys.argv[1]))["state"], open(sys.argv[2], "w"))' \
  "$work/accept.json" "$work/spring.json"
"$bin/spring" draw --state "$work/spring.json" --drawing detail --image section --dimensions --axis \
  --requirements --title-block --scale 2:1 --place 200,150 --out "$work/detail.vdoc"
"$bin/spring" draw --state "$work/spring.json" --drawing assembly --image section --dimensions --axis \
  --specification --place 100,150 --place 250,150,90 --place 180,80,90 --out "$work/assembly.vdoc"
SPR_TLV_DATA_DIR="$work/data" "$bin/veldar" --script docs/host_pictures.veldar --dir "$work" 2>/dev/null
mkdir -p docs
cp "$work"/veldar-*.png docs/
ls -1 docs/veldar-*.png
