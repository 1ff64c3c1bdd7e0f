#!/usr/bin/env bash
# Builds a Release tree and prints the benchmark table (medians of 5 runs, pinned to one core), then
# the peak memory of reading the catalogue workbook, the first listings of 100 000 rows in fresh
# processes (medians of 5) and `spring table` of the catalogue against python3-xlrd. Extra
# arguments go to the benchmark program (for example --benchmark_filter=Listing).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-release} BUILD_TYPE=Release ./scripts/build.sh >/dev/null
build_dir=${BUILD_DIR:-build-release}
catalogue="$build_dir/bench/catalogue.xls"
if [ ! -f "$catalogue" ]; then
  mkdir -p "$(dirname "$catalogue")"
  /usr/bin/python3 bench/make_catalogue.py "$catalogue"
fi
files_dir=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$files_dir"' EXIT
pin=()
if command -v taskset >/dev/null 2>&1; then
  pin=(taskset -c 0)
fi
export SPR_BENCH_CATALOGUE="$PWD/$catalogue" SPR_BENCH_FILES_DIR="$files_dir"
"${pin[@]}" "$build_dir/bin/spr_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_display_aggregates_only=true "$@"
"${pin[@]}" "$build_dir/bin/spr_bench_host" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_display_aggregates_only=true
"${pin[@]}" "$build_dir/bin/spr_bench_check_window" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true
"${pin[@]}" "$build_dir/bin/spr_bench_memory"
for kind in 1 2; do
  for _ in 1 2 3 4 5; do
    "${pin[@]}" "$build_dir/bin/spr_bench_first_listing" "$kind"
  done | sort -t: -k2 -n | sed -n 3p | sed 's/^/median of 5: /'
done
"${pin[@]}" /usr/bin/python3 scripts/table_vs_xlrd.py "$build_dir/bin/spring" "$catalogue"
# Whole processes against minimal programs (BEFORE_BIN: an earlier build's bin folder, side by side).
"${pin[@]}" /usr/bin/python3 scripts/process_bench.py "$build_dir/bin" "$catalogue" ${BEFORE_BIN:-}
