#!/bin/sh
# Prints the sizes of the page's files as fetched (gzip -9, as a server would send them) and the sum
# against the first-load budget of 8 MB.
set -eu
dir=$1
total=0
for f in index.html shell.js bonesiege.js bonesiege.wasm bonesiege.data icon.png; do
  [ -f "$dir/$f" ] || continue
  raw=$(wc -c < "$dir/$f")
  gz=$(gzip -9 -c "$dir/$f" | wc -c)
  total=$((total + gz))
  printf '  %-16s %9d bytes, %9d gzip\n' "$f" "$raw" "$gz"
done
printf '  %-16s %9s        %9d gzip (%s MB; budget 8 MB)\n' "first load" "" "$total" \
  "$(awk "BEGIN { printf \"%.2f\", $total / 1048576 }")"
[ "$total" -le 8388608 ] || { echo "  over the 8 MB budget" >&2; exit 1; }
