#!/usr/bin/env bash
# Start-up time (process start to the login page's load-finished) and resident memory (RSS, PSS)
# of the host with its two start windows, under a private Xvfb with a fresh data folder.
# Not part of the test run.
#   bench/startup_memory.sh [BUILD] [RUNS]      (BUILD defaults to ./build, RUNS to 5)
# Needs: Xvfb, openbox, xcompmgr, WebKitWebDriver, xdotool, x11-utils, node.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${2:-5}"
TWIN="$BUILD/host/kestrova-assistant-webdriver"
PRODUCT="$BUILD/host/kestrova-assistant"
[ -x "$TWIN" ] || { echo "missing $TWIN (build with -DKESTROVA_WEBDRIVER=ON)" >&2; exit 1; }
args=(--twin "$TWIN" --runs "$RUNS")
[ -x "$PRODUCT" ] && args+=(--product "$PRODUCT")
export KESTROVA_E2E_ARTIFACTS="${KESTROVA_E2E_ARTIFACTS:-$(mktemp -d)}"
exec node "$ROOT/bench/startup_memory.mjs" "${args[@]}"
