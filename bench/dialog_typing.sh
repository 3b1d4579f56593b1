#!/usr/bin/env bash
# Keystrokes in the real host under Xvfb, against devservice: the login window's phone field and
# the main window's announcement editor (a dialog over the page, its content field growing with
# its text). dialog_typing.mjs says what is measured. Runs itself in a private network namespace
# (loopback up, default route over it), where devservice answers on its fixed ports. Not part of
# the test run; a timing figure, not a test.
#   bench/dialog_typing.sh [BUILD] [KEYS]     (BUILD defaults to ./build, KEYS to 300)
# Needs: root (the namespace), Xvfb, openbox, xcompmgr, WebKitWebDriver, iproute2, node, openssl.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
KEYS="${2:-300}"
TWIN="$BUILD/host/kestrova-assistant-webdriver"
[ -x "$TWIN" ] || { echo "missing $TWIN (./kestrova build, with -DKESTROVA_WEBDRIVER=ON)" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "run as root: it makes its own network namespace" >&2; exit 1; }
source "$ROOT/bench/private_network.sh"
run_in_private_network "$0" "$BUILD" "$KEYS"
[ -f "$BUILD/devservice-ca/ca.pem" ] || bash "$ROOT/devservice/gen-certs.sh" "$BUILD/devservice-ca"
export KESTROVA_HOST_BIN="$TWIN"
export KESTROVA_DEVSERVICE_CERTS="$BUILD/devservice-ca"
export KESTROVA_E2E_ARTIFACTS="${KESTROVA_E2E_ARTIFACTS:-$(mktemp -d)}"
echo "Logs: $KESTROVA_E2E_ARTIFACTS"
exec node "$ROOT/bench/dialog_typing.mjs" --keys "$KEYS"
