#!/usr/bin/env bash
# Starts devservice in the background and the app in the foreground; stops devservice when the app ends.
set -euo pipefail
ROOT="$1"; BUILD="$2"
LOGDIR="$BUILD/run"
mkdir -p "$LOGDIR"
node "$ROOT/devservice/src/main.mjs" --certs "$BUILD/devservice-ca" > "$LOGDIR/devservice.log" 2>&1 &
DEV_PID=$!
trap 'kill "$DEV_PID" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  grep -q '8443' "$LOGDIR/devservice.log" 2>/dev/null && break
  kill -0 "$DEV_PID" 2>/dev/null || { cat "$LOGDIR/devservice.log" >&2; exit 1; }
  sleep 0.1
done
cat "$LOGDIR/devservice.log" >&2
echo "[kestrova] devservice log: $LOGDIR/devservice.log" >&2
"$BUILD/host/kestrova-assistant"
