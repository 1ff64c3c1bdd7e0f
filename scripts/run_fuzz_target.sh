#!/usr/bin/env bash
# Builds one fuzz target (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# it for a bounded time: run_fuzz_target.sh TARGET SEED_DIR... (FUZZ_SECONDS=N, default 120;
# FUZZ_JOBS=N parallel jobs, default 1). The seeds are copied into build-fuzz/corpus/TARGET, which
# keeps growing from run to run; a crash lands in build-fuzz/artifacts/TARGET/ and ends the run
# with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
target=$1
shift
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-120}
jobs=${FUZZ_JOBS:-1}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DSPR_FUZZ=ON -DSPR_BENCH=OFF -DSPR_WERROR=OFF >/dev/null
fi
cmake --build "$build_dir" --target "$target" -j"${FUZZ_BUILD_JOBS:-$(nproc)}"
build_dir=$(cd "$build_dir" && pwd)
corpus="$build_dir/corpus/$target"
artifacts="$build_dir/artifacts/$target/"
mkdir -p "$corpus" "$artifacts"
for seeds in "$@"; do
  cp -r "$seeds"/. "$corpus/"
done
args=("$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
  -print_final_stats=1 -artifact_prefix="$artifacts")
if [ "$jobs" -gt 1 ]; then
  # Each job runs for the whole time; their statistics go to fuzz-N.log in the build directory.
  (cd "$build_dir" && "bin/$target" "${args[@]}" -jobs="$jobs" -workers="$jobs")
else
  "$build_dir/bin/$target" "${args[@]}"
fi
