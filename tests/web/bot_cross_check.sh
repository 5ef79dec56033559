#!/usr/bin/env bash
# The determinism cross-check: the headless game built for node must print the same --bot summary as
# the desktop build for the same seeds, each from a fresh preference store.
#   tests/web/bot_cross_check.sh NATIVE_BONESIEGE NODE_BONESIEGE_JS [SECONDS] [SEEDS...]
# SECONDS bounds each battle; 0 (the default) plays each to the player's death. Whole battles agree
# because everything that feeds the simulation computes its sines, arc tangents and powers with the
# game's own maths (engine/math/portable_math.hpp), not with the C libraries (glibc, musl), which
# round them differently in the last bit now and then.
set -euo pipefail
native=$1 wasm=$2 seconds=${3:-0}
shift $(( $# >= 3 ? 3 : $# ))
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3)
tmp=$(mktemp -d /tmp/bonesiege-crosscheck.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
assets=$(cd "$(dirname "$0")/../.." && pwd)/assets
failed=0
# Each seed with the default swipe aiming; the first also with the joystick, whose gun turns by
# angular velocity through the physics.
runs=()
for seed in "${seeds[@]}"; do runs+=("$seed:swipe"); done
runs+=("${seeds[0]}:joystick")
for run in "${runs[@]}"; do
  seed=${run%%:*} controller=${run#*:}
  args=(--headless --bot --seed "$seed" --bot-controller "$controller")
  [ "$seconds" = 0 ] || args+=(--seconds "$seconds")
  if ! "$native" "${args[@]}" --prefs "$tmp/native-$seed-$controller.sqlite3" > "$tmp/native-$seed.json" 2> "$tmp/native.err"; then
    echo "seed $seed ($controller): the desktop game failed: $(tail -3 "$tmp/native.err")" >&2
    failed=1
    continue
  fi
  if ! BONESIEGE_ASSETS=$assets node --no-experimental-fetch "$wasm" "${args[@]}" --prefs "$tmp/wasm-$seed-$controller.sqlite3" \
    > "$tmp/wasm-$seed.json" 2> "$tmp/wasm.err"; then
    echo "seed $seed ($controller): the node game failed: $(tail -3 "$tmp/wasm.err")" >&2
    failed=1
    continue
  fi
  if cmp -s "$tmp/native-$seed.json" "$tmp/wasm-$seed.json"; then
    echo "seed $seed ($controller): same summary: $(cat "$tmp/native-$seed.json")"
  else
    echo "seed $seed ($controller): the summaries differ" >&2
    echo "  native: $(cat "$tmp/native-$seed.json")" >&2
    echo "  node:   $(cat "$tmp/wasm-$seed.json")" >&2
    failed=1
  fi
done
exit $failed
