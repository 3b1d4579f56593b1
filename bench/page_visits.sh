#!/usr/bin/env bash
# What a page visit leaves behind in the main window: the real host under Xvfb against devservice,
# logged in, visiting pages in turn; the main window's web process and what its page holds outside
# the document, read after every block of visits (page_visits.mjs says what is counted). Runs
# itself in a private network namespace (loopback up, default route over it), where devservice
# answers on its fixed ports. Not part of the test run; a memory figure, not a test.
#   bench/page_visits.sh [BUILD] [OPTIONS]   (BUILD defaults to ./build; OPTIONS go to
#   page_visits.mjs: --pages a,b --visits N --block N --settle MS --complaints N --events N
#   --push-every MS --collect)
# Needs: root (the namespace), Xvfb, openbox, xcompmgr, WebKitWebDriver, iproute2, node, openssl.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then BUILD="$1"; shift; fi
BUILD="$(cd "$BUILD" && pwd)"
TWIN="$BUILD/host/kestrova-assistant-webdriver"
[ -x "$TWIN" ] || { echo "missing $TWIN (./kestrova build, with -DKESTROVA_WEBDRIVER=ON)" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "run as root: it makes its own network namespace" >&2; exit 1; }
source "$ROOT/bench/private_network.sh"
run_in_private_network "$0" "$BUILD" "$@"
[ -f "$BUILD/devservice-ca/ca.pem" ] || bash "$ROOT/devservice/gen-certs.sh" "$BUILD/devservice-ca"
export KESTROVA_HOST_BIN="$TWIN"
export KESTROVA_DEVSERVICE_CERTS="$BUILD/devservice-ca"
export KESTROVA_E2E_ARTIFACTS="${KESTROVA_E2E_ARTIFACTS:-$(mktemp -d)}"
echo "Logs: $KESTROVA_E2E_ARTIFACTS"
exec node "$ROOT/bench/page_visits.mjs" "$@"
