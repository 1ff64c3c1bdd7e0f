#!/usr/bin/env bash
# Draws docs/architecture.svg, the picture of docs/architecture.md, from the build's own target graph:
# CMake configures the full build into a scratch directory with --graphviz, then
# scripts/architecture_graph.py keeps the project's own targets in the groups of their folders and
# Graphviz's dot lays them out. Run it when a room, a stand-in or a link changes.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only the project's targets: imported and system libraries stay out of the graph.
cat >"$work/CMakeGraphVizOptions.cmake" <<'EOF'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
EOF
cmake -S . -B "$work" -G Ninja --graphviz="$work/targets.dot" >"$work/configure.log" ||
  { cat "$work/configure.log" >&2; exit 1; }
/usr/bin/python3 scripts/architecture_graph.py "$work/targets.dot" "$work" "$work/architecture.dot"
dot -Tsvg "$work/architecture.dot" -o docs/architecture.svg
echo docs/architecture.svg
