#!/usr/bin/env bash
# Fuzzes the reader of the stand-in host's drawing document file for a bounded time (FUZZ_SECONDS,
# default 120), seeded with fuzz/seeds/document; see scripts/run_fuzz_target.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./scripts/run_fuzz_target.sh document_fuzz fuzz/seeds/document
