#!/usr/bin/env bash
# Builds a Release tree and prints the benchmark table (medians of 5 runs, pinned to one core; the
# listings of 100 000 rows, which run on a few threads, to the first four), then
# the peak memory of reading the catalogue workbook, the first listings of 100 000 rows in fresh
# processes (medians of 5), `spring table` of the catalogue against python3-xlrd and whole
# processes against minimal programs; it ends with one table of the targets, each with this run's
# figure and whether it holds. Extra arguments go to the benchmark program (for example
# --benchmark_filter=Listing). BEFORE_BIN=<an earlier build's bin folder> measures its processes in
# the same run, side by side. JOBS (default 4) bounds the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-release} BUILD_TYPE=Release JOBS=${JOBS:-4} ./scripts/build.sh >/dev/null
build_dir=${BUILD_DIR:-build-release}
catalogue="$build_dir/bench/catalogue.xls"
if [ ! -f "$catalogue" ]; then
  mkdir -p "$(dirname "$catalogue")"
  /usr/bin/python3 bench/make_catalogue.py "$catalogue"
fi
files_dir=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
results=$(mktemp -d)
trap 'rm -rf "$files_dir" "$results"' EXIT
pin=()
# The listings of long tables run on up to four threads: they get the first four cores (or all there
# are), everything else one core.
listing_pin=()
if command -v taskset >/dev/null 2>&1; then
  pin=(taskset -c 0)
  cores=$(nproc)
  listing_pin=(taskset -c "0-$(((cores < 4 ? cores : 4) - 1))")
fi
export SPR_BENCH_CATALOGUE="$PWD/$catalogue" SPR_BENCH_FILES_DIR="$files_dir"
gbench=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true
  --benchmark_out_format=json)
for program in spr_bench spr_bench_host spr_bench_check_window; do
  extra=()
  if [ "$program" = spr_bench ]; then
    # A filter given to the script comes later and wins.
    extra=(--benchmark_filter=-Listing100k "$@")
  fi
  "${pin[@]}" "$build_dir/bin/$program" "${gbench[@]}" --benchmark_out="$results/$program.json" "${extra[@]}"
done
"${listing_pin[@]}" "$build_dir/bin/spr_bench" "${gbench[@]}" --benchmark_out="$results/spr_bench_listing.json" \
  "$@" --benchmark_filter=Listing100k
"${pin[@]}" "$build_dir/bin/spr_bench_memory" | tee "$results/memory.txt"
for kind in 1 2; do
  for _ in 1 2 3 4 5; do
    "${listing_pin[@]}" "$build_dir/bin/spr_bench_first_listing" "$kind"
  done | sort -t: -k2 -n | sed -n 3p | sed 's/^/median of 5: /'
done
"${pin[@]}" /usr/bin/python3 scripts/table_vs_xlrd.py "$build_dir/bin/spring" "$catalogue"
# Whole processes against minimal programs (BEFORE_BIN: an earlier build's bin folder, side by side).
"${pin[@]}" /usr/bin/python3 scripts/process_bench.py --json "$results/process.json" "$build_dir/bin" "$catalogue" \
  ${BEFORE_BIN:-}
/usr/bin/python3 scripts/bench_table.py --process "$results/process.json" --memory "$results/memory.txt" \
  "$results"/spr_bench*.json
