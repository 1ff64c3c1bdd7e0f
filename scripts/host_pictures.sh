#!/usr/bin/env bash
# Remakes the pictures of the host program under docs/ (veldar-*.png) from the real program: the
# main job's example script grabs them offscreen as it goes (the detail drawing, a placement with
# its phantom, the assembly, the 3D window).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(unset DISPLAY; OUT_DIR="$work" ./scripts/run.sh >/dev/null)
mkdir -p docs
cp "$work"/veldar-*.png docs/
ls -1 docs/veldar-*.png
