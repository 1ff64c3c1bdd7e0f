#!/usr/bin/env bash
# Fuzzes the reader of the report template (.frf) for a bounded time (FUZZ_SECONDS,
# default 120), seeded with fuzz/seeds/report_template; see scripts/run_fuzz_target.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./scripts/run_fuzz_target.sh report_template_fuzz fuzz/seeds/report_template
