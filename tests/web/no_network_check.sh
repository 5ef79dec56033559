#!/usr/bin/env bash
# The browser build has no network client: given a shared leaderboard it says so, keeps the device's
# board and records a score there (the desktop build would connect).
#   tests/web/no_network_check.sh NODE_BONESIEGE_JS
set -euo pipefail
wasm=$1
tmp=$(mktemp -d /tmp/bonesiege-nonetwork.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
assets=$(cd "$(dirname "$0")/../.." && pwd)/assets
if ! printf 'wait 4\ncall GooglePlayAPI.ReportScore 61.5\nwait 1\n' |
  BONESIEGE_ASSETS=$assets node --no-experimental-fetch "$wasm" --headless --script - --prefs "$tmp/prefs.sqlite3" \
    --leaderboard http://127.0.0.1:8421 > "$tmp/out" 2> "$tmp/err"; then
  echo "no-network check: the node game failed with a leaderboard address: $(tail -3 "$tmp/err")" >&2
  exit 1
fi
if ! grep -q "this build has no network client" "$tmp/err"; then
  echo "no-network check: the node game did not say it keeps the device's board:" >&2
  cat "$tmp/err" >&2
  exit 1
fi
if ! grep -q "Reported score to leaderboard True" "$tmp/err"; then
  echo "no-network check: a score did not reach the device's board:" >&2
  cat "$tmp/err" >&2
  exit 1
fi
echo "no-network check: with a leaderboard address the node game keeps the device's board and records there"
