#!/usr/bin/env bash
# Fuzzes the reader of the prepared report (.frp) for a bounded time (FUZZ_SECONDS,
# default 120), seeded with fuzz/seeds/prepared_report; see scripts/run_fuzz_target.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./scripts/run_fuzz_target.sh prepared_report_fuzz fuzz/seeds/prepared_report
