#!/usr/bin/env bash
# Fuzzes the workbook reader for a bounded time (FUZZ_SECONDS, default 120), seeded with the
# project's workbooks and the earlier findings; see scripts/run_fuzz_target.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
cp data/Base/*.xls tests/workbook/fixtures/*.xls fuzz/regressions/* "$seeds/"
./scripts/run_fuzz_target.sh xls_reader_fuzz "$seeds"
