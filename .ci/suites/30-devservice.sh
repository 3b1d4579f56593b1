#!/usr/bin/env bash
# Tests of the stand-in hotel service (node:test). Args: ROOT BUILD OUTFILE.
set -uo pipefail
ROOT="$1"; BUILD="$2"; OUT="$3"
DIR="$ROOT/devservice"
cd "$DIR" || { echo "0 1" > "$OUT"; exit 1; }

if [ ! -d node_modules/ws ]; then
  npm ci --no-audit --no-fund --loglevel=error || { echo "0 1" > "$OUT"; exit 1; }
fi

# One set of certificates for every test file, made before they run side by side.
certs="$BUILD/devservice-test-certs"
mkdir -p "$BUILD"
if ! ./gen-certs.sh "$certs"; then echo "0 1" > "$OUT"; exit 1; fi
export KESTROVA_DEVSERVICE_CERTS="$certs"

log="$(mktemp)"
node --test --test-reporter=tap test/*.test.mjs > "$log" 2>&1
rc=$?
passed="$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log" | tail -1)"
failed="$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$log" | tail -1)"
cancelled="$(sed -n 's/^# cancelled \([0-9]*\)$/\1/p' "$log" | tail -1)"
passed="${passed:-0}"; failed=$(( ${failed:-0} + ${cancelled:-0} ))
if [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
if [ "$rc" -ne 0 ]; then grep -E -A30 '^\s*not ok' "$log" | head -200 >&2; fi
echo "$passed $failed" > "$OUT"
rm -f "$log"
[ "$rc" -eq 0 ] && [ "$failed" -eq 0 ]
