#!/usr/bin/env bash
# Fuzzes the reader of the source-data file (.tlv) for a bounded time (FUZZ_SECONDS,
# default 120), seeded with fuzz/seeds/data_file; see scripts/run_fuzz_target.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./scripts/run_fuzz_target.sh data_file_fuzz fuzz/seeds/data_file
