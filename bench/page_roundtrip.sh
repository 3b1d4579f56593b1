#!/usr/bin/env bash
# Bridge round-trips from a page of the real host (a trivial op, and a native HTTP request to
# devservice and back) and the latency of a room event pushed by devservice until the page's
# WebSocket receiver sees it; under a private Xvfb with a fresh data folder. Not part of the test run.
#   bench/page_roundtrip.sh [BUILD] [CALLS] [PUSHES]   (BUILD defaults to ./build, CALLS to 200, PUSHES to 100)
# devservice runs on its fixed ports 8443/8383; when they are taken (another e2e run), this waits
# for them to be free (PORT_WAIT seconds, default 600) instead of touching whatever holds them.
# Needs: Xvfb, openbox, xcompmgr, WebKitWebDriver, node, openssl (devservice's test certificates).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
CALLS="${2:-200}"
PUSHES="${3:-100}"
TWIN="$BUILD/host/kestrova-assistant-webdriver"
[ -x "$TWIN" ] || { echo "missing $TWIN (build with -DKESTROVA_WEBDRIVER=ON)" >&2; exit 1; }
# The host trusts <build>/devservice-ca/ca.pem; devservice serves that folder's certificate.
[ -f "$BUILD/devservice-ca/ca.pem" ] || bash "$ROOT/devservice/gen-certs.sh" "$BUILD/devservice-ca"
export KESTROVA_HOST_BIN="$TWIN"
export KESTROVA_DEVSERVICE_CERTS="$BUILD/devservice-ca"
export KESTROVA_E2E_ARTIFACTS="${KESTROVA_E2E_ARTIFACTS:-$(mktemp -d)}"
exec node "$ROOT/bench/page_roundtrip.mjs" --twin "$TWIN" --calls "$CALLS" --pushes "$PUSHES" \
  --port-wait "${PORT_WAIT:-600}"
