#!/usr/bin/env bash
# Fuzzes the reader of the 400-byte record (to the state JSON and back) for a bounded time (FUZZ_SECONDS,
# default 120), seeded with fuzz/seeds/record; see scripts/run_fuzz_target.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./scripts/run_fuzz_target.sh record_fuzz fuzz/seeds/record
