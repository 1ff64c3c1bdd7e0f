#!/usr/bin/env bash
# The pictures of the calculation report under docs/: the design report of the bundled example as
# PDF (spring report) and the DIN EN 16984 check of that spring (spring check --out), their pages
# as PNG (pdftoppm of poppler-utils) and the report window grabbed offscreen (window_pictures). Run
# after a build; BUILD_DIR names it (build by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BUILD_DIR:-build}/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/spring" accept --state data/examples/design_input.json --table "$bin/Base/book1_3.xls" --row 1 \
  >"$work/accept.json"
/usr/bin/python3 -c 'import json,sys; json.dump(json.load(open(sys.argv[1]))["state"], open(sys.argv[2], "w"), ensure_ascii=False)' \
  "$work/accept.json" "$work/spring.json"
"$bin/spring" report --state "$work/spring.json" --out docs/design_report.pdf >/dev/null
rm -f docs/design_report-*.png
pdftoppm -r 80 -png docs/design_report.pdf docs/design_report
# The DIN EN 16984 check of the same spring, for half a million load cycles.
"$bin/spring" check --state "$work/spring.json" --cycles 500000 --out docs/check_report.pdf >/dev/null
rm -f docs/check_report-*.png
pdftoppm -r 80 -png docs/check_report.pdf docs/check_report
"$bin/window_pictures" docs report_window >/dev/null
ls -1 docs/design_report* docs/check_report* docs/report_window.png
