#!/usr/bin/env bash
# The 32-bit Windows build (build-win32/, or BUILD_DIR): installs the cross-compilers, wine and the
# static cross Qt when missing, builds the engine rooms, their tests, the spring command and
# Spr_Tlv.dll with its windows with the i686 mingw-w64 compilers, and runs every test under wine in
# a prefix inside the build directory. The prefix's wineserver is stopped at the end, whatever the
# outcome, so that nothing is left running.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
# The static cross Qt is built here when its cache has none yet (about 22 minutes on two cores).
./scripts/install-deps.sh --windows
qt_prefix=$(./scripts/build_qt_mingw.sh --print-prefix)
echo "cross Qt: $qt_prefix ($(($(date +%s) - start)) s to have it)"
build_dir=${BUILD_DIR:-build-win32}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DSPR_QT_MINGW_PREFIX="$qt_prefix" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j"${JOBS:-$(nproc)}"
export WINEPREFIX=$PWD/$build_dir/wine-prefix WINEDEBUG=-all
# A server an interrupted run left behind is stopped first; this run's own is stopped at the end.
stop_wine() { wineserver -k >/dev/null 2>&1 && wineserver -w >/dev/null 2>&1 || true; }
stop_wine
trap stop_wine EXIT
export GTEST_SHUFFLE=1
ctest --test-dir "$build_dir" --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 600
echo "Windows build and tests under wine: $(($(date +%s) - start)) s"
