#!/usr/bin/env bash
# Builds Qt for 32-bit Windows once, from Debian's own qt6-base source package, and caches it.
#
# The Windows build links Core, Gui, Widgets, PrintSupport and Test statically, with the qwindows and
# qoffscreen platforms and the Windows styles; Debian has no such binary package, but its source of
# the very version the Linux build uses cross-builds with the project's i686 toolchain. The build
# is lean: no network, sql, dbus, xml, concurrent, OpenGL, Vulkan, ICU or image formats beyond PNG,
# and the bundled zlib, pcre2, png, freetype, harfbuzz and double-conversion in place of system ones.
#
# The result goes to $SPR_QT_MINGW_CACHE (default ~/.cache/spr-qt-mingw), in a folder keyed by the
# package version, the configure flags and the toolchain file's hash; when that folder is complete
# the script does nothing. The install prefix is printed on stdout as the last line; everything
# else goes to stderr, the long output to build.log in the cache. A source that cannot be fetched or
# built ends the script with one line saying so and a non-zero status.
#
# Usage: scripts/build_qt_mingw.sh [--print-prefix]   (JOBS caps the build's parallelism)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
toolchain=$root/cmake/mingw-i686.cmake
cache=${SPR_QT_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/spr-qt-mingw}

fail() {
  echo "build_qt_mingw: $*" >&2
  exit 1
}

# The cross Qt must be the host Qt's version: its moc, rcc and uic come from the host.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) ||
  fail "the host Qt (qt6-base-dev) is not installed; run scripts/install-deps.sh --windows"

flags=(
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  # Without Direct2D the DirectWrite engine is left unreferenced and fails to link.
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite=OFF -DFEATURE_directwrite3=OFF
  # Debian's +dfsg tarball drops src/3rdparty/wintab, which tablet events need.
  -DFEATURE_tabletevent=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF
  # Plugins are module libraries: without -static they would pull in the mingw runtime DLLs.
  -DCMAKE_MODULE_LINKER_FLAGS=-static
)
key=$({
  echo "$version"
  printf '%s\n' "${flags[@]}"
  sha256sum <"$toolchain"
} | sha256sum | cut -c1-16)
prefix=$cache/qt-${version//[^A-Za-z0-9.]/_}-$key

# A static QtCore still carries one export directive (qt_startup_hook, marked for export so that
# a program may override it); it would become a second export of the module library, so the
# directive is taken out of its one object. Safe to repeat.
trim_exports() {
  local archive=$1/lib/libQt6Core.a member=qcoreapplication.cpp.obj work
  i686-w64-mingw32-objdump -h "$archive" 2>/dev/null |
    awk -v m="$member:" '$1 == m {on = 1; next} /file format/ {on = 0} on && /\.drectve/ {found = 1} END {exit !found}' ||
    return 0
  work=$(mktemp -d)
  (cd "$work" && i686-w64-mingw32-ar x "$archive" "$member" &&
    i686-w64-mingw32-objcopy --remove-section=.drectve "$member" &&
    i686-w64-mingw32-ar r "$archive" "$member") || { rm -rf "$work"; fail "cannot trim the exports of $archive"; }
  rm -rf "$work"
}

if [ "${1:-}" = "--print-prefix" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  trim_exports "$prefix"
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
log=$cache/build.log
start=$(date +%s)

# The source package, fetched once per version.
src_parent=$cache/src-${version//[^A-Za-z0-9.]/_}
src=$src_parent/qtbase
if [ ! -f "$src/.extracted" ]; then
  if ! apt-get source --print-uris "qt6-base=$version" 2>/dev/null | grep -q "^'"; then
    # No deb-src entry yet: one for bookworm main beside the deb entry, with its URI and keyring.
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    entry=/etc/apt/sources.list.d/spr-deb-src.sources
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
      "${SPR_DEB_SRC_URI:-http://deb.debian.org/debian}" \
      "$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")" \
      /usr/share/keyrings/debian-archive-keyring.gpg |
      "${sudo_cmd[@]}" tee "$entry" >/dev/null || fail "cannot write the deb-src entry $entry"
    "${sudo_cmd[@]}" apt-get update -qq >>"$log" 2>&1 ||
      fail "apt-get update failed with the deb-src entry (see $log)"
  fi
  rm -rf "$src_parent"
  mkdir -p "$src_parent"
  echo "build_qt_mingw: fetching qt6-base $version source" >&2
  (cd "$src_parent" && apt-get source -qq "qt6-base=$version") >>"$log" 2>&1 ||
    fail "cannot fetch the source of qt6-base $version (no deb-src entry or no network; see $log)"
  dir=$(find "$src_parent" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n1)
  [ -n "$dir" ] || fail "apt-get source left no qt6-base folder in $src_parent"
  mv "$dir" "$src"
  touch "$src/.extracted"
fi

build=$cache/build-$key
rm -rf "$build" "$prefix"
echo "build_qt_mingw: building static Qt $version for i686 Windows into $prefix (log: $log)" >&2
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${flags[@]}" >>"$log" 2>&1 ||
  fail "configuring qtbase failed (see $log)"
cmake --build "$build" -j"${JOBS:-$(nproc)}" >>"$log" 2>&1 || fail "building qtbase failed (see $log)"
cmake --install "$build" >>"$log" 2>&1 || fail "installing qtbase failed (see $log)"
rm -rf "$build"
trim_exports "$prefix"
touch "$prefix/.complete"
echo "build_qt_mingw: built in $(($(date +%s) - start)) s, $(du -sh "$prefix" | cut -f1) installed" >&2
echo "$prefix"
