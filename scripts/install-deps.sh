#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need; safe to run again.
# With --windows: what the 32-bit Windows build and its tests under wine need instead (the i686
# mingw-w64 cross-compilers, wine with its 32-bit part, GoogleTest's sources, the header packages,
# the host Qt whose moc, rcc and uic the cross build uses, Qt's Russian texts laid beside the
# module, the fonts and pdftotext of the tests),
# then the static cross Qt itself (scripts/build_qt_mingw.sh: built once, then taken from its cache).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev libfreexl-dev
  libcli11-dev nlohmann-json3-dev
  libdxflib-dev
  libocct-modeling-algorithms-dev libocct-data-exchange-dev libocct-foundation-dev libtbb-dev
  clang libclang-rt-14-dev clang-format locales-all
  python3 python3-xlrd python3-xlwt python3-ezdxf
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev fonts-dejavu-core libfreetype-dev poppler-utils unrtf
  xvfb xdotool x11-utils imagemagick openbox icewm procps
  graphviz time
)

if [ "${1:-}" = "--windows" ]; then
  packages=(
    build-essential cmake ninja-build git python3 python3-xlrd
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
    wine wine32:i386 googletest nlohmann-json3-dev libcli11-dev
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n dpkg-dev fonts-dejavu-core poppler-utils
  )
fi
windows_qt() {
  if [ "${1:-}" = "--windows" ]; then
    "$(dirname "$0")/build_qt_mingw.sh" >/dev/null
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  windows_qt "${1:-}"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# wine32 is a package of the i386 architecture.
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
windows_qt "${1:-}"
