#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every test in shuffled order.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
build_dir=${BUILD_DIR:-build}
export GTEST_SHUFFLE=1
ctest --test-dir "$build_dir" --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 600
