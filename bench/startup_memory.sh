#!/usr/bin/env bash
# Start-up and memory of the program (its WebDriver twin) against the floor, a bare two-window
# GTK/WebKitGTK program: interleaved runs, median of per-pair ratios (startup_memory.mjs says how).
# Runs itself in a private network namespace (loopback up, default route over it), where
# devservice answers on its fixed ports and the web view counts itself online. Not part of the
# test run; a timing figure, not a test.
#   bench/startup_memory.sh [BUILD] [PAIRS]      (BUILD defaults to ./build, PAIRS to 12)
# Needs: root (physical page numbers for the memory count, the namespace), Xvfb, openbox,
# xcompmgr, WebKitWebDriver, dbus, iproute2, node, openssl.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
PAIRS="${2:-12}"
PROGRAM="$BUILD/host/kestrova-assistant-webdriver"
FLOOR="$BUILD/bench/startup/kestrova_floor"
STAMP="$BUILD/bench/startup/kestrova_exec_stamp"
WATCH="$BUILD/bench/startup/kestrova_screen_watch"
for f in "$PROGRAM" "$FLOOR" "$STAMP" "$WATCH"; do
  [ -x "$f" ] || { echo "missing $f (./kestrova build, with -DKESTROVA_WEBDRIVER=ON)" >&2; exit 1; }
done
[ "$(id -u)" -eq 0 ] || { echo "run as root: the memory count reads physical page numbers" >&2; exit 1; }
source "$ROOT/bench/private_network.sh"
run_in_private_network "$0" "$BUILD" "$PAIRS"
[ -f "$BUILD/devservice-ca/ca.pem" ] || bash "$ROOT/devservice/gen-certs.sh" "$BUILD/devservice-ca"
export KESTROVA_DEVSERVICE_CERTS="$BUILD/devservice-ca"
export KESTROVA_E2E_ARTIFACTS="${KESTROVA_E2E_ARTIFACTS:-$(mktemp -d)}"
echo "Logs: $KESTROVA_E2E_ARTIFACTS"
# One session bus for every run, as on a desktop (else each run would autolaunch its own).
exec dbus-run-session -- node "$ROOT/bench/startup_memory.mjs" --program "$PROGRAM" --floor "$FLOOR" --stamp "$STAMP" --watch "$WATCH" --pairs "$PAIRS"
