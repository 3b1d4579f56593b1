#!/usr/bin/env bash
# Memory over a working day: the program logged in, main window and floating badge shown, under a
# front desk's load (room events, complaints, page visits, accepts, one channel drop), sampled
# every 30 s; at the end the slope per minute of each figure after the warm-up
# (workday_memory.mjs says what is measured). Runs itself in a private network namespace
# (loopback up, default route over it), where devservice answers on its fixed ports. Not part of
# the test run; a memory figure, not a test.
#   bench/workday_memory.sh [--steady | --visits-only | --pushes-only | --no-complaints | --no-events | --quiet
#                            | --bare | --bare-load] [BUILD] [MINUTES] [WARMUP_MINUTES]
#       BUILD defaults to ./build, MINUTES to 30, WARMUP_MINUTES to 10. --steady: the whole load,
#       and once a minute another desk accepts every pending event but the newest 60
#       (STEADY_PENDING=N for another number), so the pending list stops growing; --visits-only: page visits
#       and accepts only; --pushes-only: pushed room events and complaints only; --no-complaints,
#       --no-events: the whole load less the complaints or less the room events; --quiet: the
#       whole load with the alert sounds switched off in the settings; --bare: the same
#       visits to the bare page (bench/workday/bare, built here into BUILD with front/node_modules)
#       in the bare program (BUILD/bench/workday/bare_window/kestrova_bare), without devservice,
#       to tell the web view's own growth from the product's (workday_memory_bare.mjs). Runs beside
#       a product run: its own display, namespace and driver port. --bare-load: --bare with the
#       whole load's data at its rates (a room event every 2 s, a complaint with its recording
#       every 20 s, put into the bare page's stores by timers in the page).
# Needs: root (physical page numbers for the memory count, the namespace), Xvfb, openbox,
# xcompmgr, WebKitWebDriver, iproute2, node, openssl.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ARGS=("$@")
LOAD=all
case "${1:-}" in
  --steady) LOAD=steady; shift ;;
  --visits-only) LOAD=visits; shift ;;
  --pushes-only) LOAD=pushes; shift ;;
  --no-complaints) LOAD=no-complaints; shift ;;
  --no-events) LOAD=no-events; shift ;;
  --quiet) LOAD=quiet; shift ;;
  --bare) LOAD=bare; BARE_LOAD=visits; shift ;;
  --bare-load) LOAD=bare; BARE_LOAD=all; shift ;;
  --*) echo "unknown option $1" >&2; exit 2 ;;
esac
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
[[ "${STEADY_PENDING:-60}" =~ ^[0-9]+$ ]] || { echo "STEADY_PENDING must be a whole number" >&2; exit 2; }
MINUTES="${2:-30}"
WARMUP="${3:-10}"
TWIN="$BUILD/host/kestrova-assistant-webdriver"
BARE="$BUILD/bench/workday/bare_window/kestrova_bare"
if [ "$LOAD" = bare ]; then
  [ -x "$BARE" ] || { echo "missing $BARE (./kestrova build)" >&2; exit 1; }
  [ -d "$ROOT/front/node_modules/vite" ] || { echo "missing front/node_modules (./kestrova build installs it)" >&2; exit 1; }
else
  [ -x "$TWIN" ] || { echo "missing $TWIN (./kestrova build, with -DKESTROVA_WEBDRIVER=ON)" >&2; exit 1; }
fi
[ "$(id -u)" -eq 0 ] || { echo "run as root: the memory count reads physical page numbers" >&2; exit 1; }
source "$ROOT/bench/private_network.sh"
run_in_private_network "$0" "${ARGS[@]}"
export KESTROVA_E2E_ARTIFACTS="${KESTROVA_E2E_ARTIFACTS:-$(mktemp -d)}"
if [ "$LOAD" = bare ]; then
  # Painted as the product paints its pages: on the processor when no graphics processor is there.
  compgen -G '/dev/dri/renderD*' >/dev/null || export WEBKIT_SKIA_ENABLE_CPU_RENDERING="${WEBKIT_SKIA_ENABLE_CPU_RENDERING:-1}"
  PAGE="$BUILD/bench/workday/bare-page"
  node "$ROOT/bench/workday/bare/build.mjs" "$PAGE"
  echo "Logs and samples: $KESTROVA_E2E_ARTIFACTS"
  exec node "$ROOT/bench/workday_memory_bare.mjs" --program "$BARE" --page "$PAGE" --minutes "$MINUTES" --warmup "$WARMUP" --load "$BARE_LOAD"
fi
[ -f "$BUILD/devservice-ca/ca.pem" ] || bash "$ROOT/devservice/gen-certs.sh" "$BUILD/devservice-ca"
export KESTROVA_HOST_BIN="$TWIN"
export KESTROVA_DEVSERVICE_CERTS="$BUILD/devservice-ca"
echo "Logs and samples: $KESTROVA_E2E_ARTIFACTS"
if [ "$LOAD" = quiet ]; then set -- --load all --quiet; else set -- --load "$LOAD"; fi
exec node "$ROOT/bench/workday_memory.mjs" --minutes "$MINUTES" --warmup "$WARMUP" "$@"
