#!/usr/bin/env bash
# Fuzzes the reader of the interface dictionary for a bounded time (FUZZ_SECONDS,
# default 120), seeded with fuzz/seeds/dictionary; see scripts/run_fuzz_target.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./scripts/run_fuzz_target.sh dictionary_fuzz fuzz/seeds/dictionary
