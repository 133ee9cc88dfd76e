#!/usr/bin/env bash
# Runs every data generator again into a fresh folder and compares each file with the build's
# byte for byte, so two builds from the same packages give the same data.
# Usage: reproducible.sh NODE TOOLS_DATA_DIR BUILD_DATA_DIR
set -euo pipefail
node=$1 tools=$2 built=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for gen in cities airports tz-boundaries tzdb assets; do
  "$node" "$tools/$gen.mjs" "$tmp"
done
status=0
count=0
while IFS= read -r -d '' f; do
  rel=${f#"$tmp"/}
  count=$((count + 1))
  if ! cmp -s "$f" "$built/$rel"; then
    echo "differs between builds: $rel"
    status=1
  fi
done < <(find "$tmp" -type f -print0)
[ "$count" -ge 9 ] || { echo "only $count files generated"; status=1; }
[ "$status" -eq 0 ] && echo "data build reproducible: $count files byte-identical"
exit "$status"
