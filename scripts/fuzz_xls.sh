#!/usr/bin/env bash
# Fuzzes the workbook reader for a bounded time (default 120 s; FUZZ_SECONDS=N to change), seeded
# with the project's workbooks. Crashes land in build-fuzz/artifacts/ and end the run with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-120}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DSPR_FUZZ=ON -DSPR_ENGINE_ONLY=ON -DSPR_BENCH=OFF -DSPR_WERROR=OFF >/dev/null
cmake --build "$build_dir" --target xls_reader_fuzz
corpus="$build_dir/corpus"
mkdir -p "$corpus" "$build_dir/artifacts"
cp data/Base/*.xls tests/calc/fixtures/*.xls fuzz/regressions/* "$corpus/"
"$build_dir/bin/xls_reader_fuzz" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -print_final_stats=1 -artifact_prefix="$build_dir/artifacts/"
