#!/usr/bin/env bash
# The main job: builds the module and runs the spring command on the bundled example spring.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
bin=${BUILD_DIR:-build}/bin
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "== the example spring as a 400-byte record and back"
"$bin/spring" record encode --state data/examples/spring_40.json "$out/spring_40.rec"
"$bin/spring" record decode "$out/spring_40.rec"
