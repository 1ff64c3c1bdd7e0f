#!/usr/bin/env bash
# Fuzzes the reader of the state JSON of the spring command for a bounded time (FUZZ_SECONDS,
# default 120), seeded with fuzz/seeds/state_json; see scripts/run_fuzz_target.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./scripts/run_fuzz_target.sh state_json_fuzz fuzz/seeds/state_json
