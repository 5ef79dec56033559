#!/usr/bin/env bash
# The determinism cross-check: the headless game built for node must print the same --bot summary as
# the desktop build for the same seeds, each from a fresh preference store.
#   tests/web/bot_cross_check.sh NATIVE_BONESIEGE NODE_BONESIEGE_JS [SECONDS] [SEEDS...]
# SECONDS bounds each battle (default 60). The two builds' maths libraries (glibc, musl) round sin, cos,
# atan2, pow and their kin differently in the last bit now and then; the game's own code is the same,
# but after two minutes or so of battle the physics has grown such a bit into a different fight.
set -euo pipefail
native=$1 wasm=$2 seconds=${3:-60}
shift $(( $# >= 3 ? 3 : $# ))
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3)
tmp=$(mktemp -d /tmp/bonesiege-crosscheck.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
assets=$(cd "$(dirname "$0")/../.." && pwd)/assets
failed=0
for seed in "${seeds[@]}"; do
  args=(--headless --bot --seed "$seed" --seconds "$seconds")
  "$native" "${args[@]}" --prefs "$tmp/native-$seed.sqlite3" > "$tmp/native-$seed.json" 2>/dev/null
  BONESIEGE_ASSETS=$assets node --no-experimental-fetch "$wasm" "${args[@]}" --prefs "$tmp/wasm-$seed.sqlite3" \
    > "$tmp/wasm-$seed.json" 2>/dev/null
  if cmp -s "$tmp/native-$seed.json" "$tmp/wasm-$seed.json"; then
    echo "seed $seed: same summary: $(cat "$tmp/native-$seed.json")"
  else
    echo "seed $seed: the summaries differ" >&2
    echo "  native: $(cat "$tmp/native-$seed.json")" >&2
    echo "  node:   $(cat "$tmp/wasm-$seed.json")" >&2
    failed=1
  fi
done
exit $failed
