#!/usr/bin/env bash
# Every ELF program and library the build makes, and every one an install lays out, looks for
# libraries only in absolute directories or in ones under $ORIGIN: an empty entry (what ':' at an
# end or '::' makes) or a relative one is the working directory to the loader, and would load a
# library planted where the program is started.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dirs=("$build/bin")
if [ -f "$build/cmake_install.cmake" ] && grep -q veldar "$build/cmake_install.cmake" 2>/dev/null; then
  cmake --install "$build" --prefix "$work/prefix" >/dev/null
  dirs+=("$work/prefix")
fi
checked=0
bad=0
while IFS= read -r -d '' file; do
  head -c 4 "$file" | grep -q $'\x7fELF' || continue
  checked=$((checked + 1))
  paths=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
  [ -n "$paths" ] || continue
  # Every ':'-separated field, empty ones (also a leading or trailing one) included.
  fields=$(awk -F: '{print NF}' <<<"$paths")
  for ((i = 1; i <= fields; i++)); do
    entry=$(cut -d: -f"$i" <<<"$paths")
    case "$entry" in
    '') echo "$file: empty entry in [$paths]"; bad=1 ;;
    /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
    *) echo "$file: relative entry '$entry' in [$paths]"; bad=1 ;;
    esac
  done
done < <(find "${dirs[@]}" -type f -print0)
if [ "$checked" -eq 0 ]; then
  echo "no binary found under ${dirs[*]}"
  exit 1
fi
exit "$bad"
