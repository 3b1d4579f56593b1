#!/usr/bin/env bash
# End-to-end tests: the host built with WebDriver support, under Xvfb, driven from Node.
# Screenshots and logs stay in e2e/artifacts/.
set -uo pipefail
ROOT="$1"; BUILD="$2"; OUT="$3"
export KESTROVA_HOST_BIN="$BUILD/host/kestrova-assistant-webdriver"
ARTIFACTS="$ROOT/e2e/artifacts"
mkdir -p "$ARTIFACTS"
export KESTROVA_E2E_ARTIFACTS="$ARTIFACTS"

if [ ! -x "$KESTROVA_HOST_BIN" ]; then
  echo "[e2e] $KESTROVA_HOST_BIN is missing: build with -DKESTROVA_WEBDRIVER=ON" >&2
  echo "0 1" > "$OUT"
  exit 1
fi

TAP="$ARTIFACTS/e2e.tap"
rm -f "$TAP"
shopt -s nullglob
tests=("$ROOT"/e2e/tests/*.test.mjs)
if [ ${#tests[@]} -eq 0 ]; then
  echo "[e2e] no test files under e2e/tests" >&2
  echo "0 1" > "$OUT"
  exit 1
fi

# The host under test is built against devservice on fixed ports (8443, 8383) with the build's test
# CA: the test files that need the service start it themselves, so the files run one at a time.
export KESTROVA_DEVSERVICE_CERTS="$BUILD/devservice-ca"

# The whole run is bounded: a hung window or driver must not hold up the other suites.
timeout --kill-after=30 1200 node --test --test-concurrency=1 \
  --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter=tap --test-reporter-destination="$TAP" \
  "${tests[@]}"
rc=$?

# Test cases, not suites: node's summary counts them apart. Cancelled cases count as failed.
count() { sed -n "s/^# $1 \([0-9]\+\)$/\1/p" "$TAP" 2>/dev/null | tail -n1; }
pass="$(count pass)"; fail="$(count fail)"; cancelled="$(count cancelled)"
if [ -z "$pass" ] || [ -z "$fail" ]; then
  echo "[e2e] the test run ended without a summary (exit status $rc)" >&2
  echo "0 1" > "$OUT"
  exit 1
fi
failed=$((fail + ${cancelled:-0}))
echo "$pass $failed" > "$OUT"
[ "$rc" -eq 0 ] && [ "$failed" -eq 0 ]
