#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need; safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev libfreexl-dev
  libcli11-dev nlohmann-json3-dev
  libdxflib-dev
  libocct-modeling-algorithms-dev libocct-data-exchange-dev libocct-foundation-dev libtbb-dev
  clang libclang-rt-14-dev clang-format locales-all
  python3 python3-xlrd python3-xlwt python3-ezdxf
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
