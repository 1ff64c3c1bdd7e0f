#!/usr/bin/env bash
# Promotes the outputs that golden-file tests left as <name>.actual over their golden files, after review.
set -euo pipefail
cd "$(dirname "$0")/.."
found=0
while IFS= read -r -d '' actual; do
    golden=${actual%.actual}
    echo "promoting ${golden}"
    mv -f -- "$actual" "$golden"
    found=1
done < <(find tests -path '*/golden/*' -name '*.actual' -print0)
if [ "$found" = 0 ]; then
    echo "no .actual files to promote"
fi
