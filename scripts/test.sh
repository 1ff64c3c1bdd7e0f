#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every test in shuffled order.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
build_dir=${BUILD_DIR:-build}
export GTEST_SHUFFLE=1
# The windows and the drawing program remember folders and geometry in the user's settings; a test
# run keeps its own, so that it neither reads what the user set nor leaves its temporary folders there.
export XDG_CONFIG_HOME="$(realpath -m "$build_dir")/test-config"
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME"
# A sanitizer build unwinds the stack of every allocation fully (Qt has no frame pointers), so that a
# report shows its whole road and the suppressions can tell Qt's own leaks at exit from the module's.
if grep -q '^SPR_SANITIZE:BOOL=ON$' "$build_dir/CMakeCache.txt"; then
  export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan_suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
ctest --test-dir "$build_dir" --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 600
