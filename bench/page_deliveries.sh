#!/usr/bin/env bash
# What a page's web process keeps per delivery from the host: the same deliveries made as the host
# makes them (one function body, the data as its argument) and as a new script text each, side by
# side, each in its own program on its own Xvfb display (bench/deliveries/page_deliveries.cpp).
# Prints each program's samples and, last, the change in its web process's anonymous memory per
# delivery. Not part of the test run; a memory figure, not a test.
#   bench/page_deliveries.sh [BUILD] [RATE] [SECONDS]   (BUILD defaults to ./build, RATE to 100 a second, SECONDS to 180)
# Needs: Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
RATE="${2:-100}"
SECONDS_RUN="${3:-180}"
PROGRAM="$BUILD/bench/deliveries/kestrova_page_deliveries"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM (./kestrova build)" >&2; exit 1; }
# Painted as the product paints its pages: on the processor when no graphics processor is there.
compgen -G '/dev/dri/renderD*' >/dev/null || export WEBKIT_SKIA_ENABLE_CPU_RENDERING="${WEBKIT_SKIA_ENABLE_CPU_RENDERING:-1}"
OUT="$(mktemp -d)"
PIDS=()
cleanup() { for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$OUT"; }
trap cleanup EXIT
for way in function script; do
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  PIDS+=("$!")
  read -r -t 10 -u "$fd" display || { echo "Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$display" "$PROGRAM" "$way" "$RATE" "$SECONDS_RUN" >"$OUT/$way.txt" 2>"$OUT/$way.err" &
  PIDS+=("$!")
done
wait "${PIDS[1]}" "${PIDS[3]}" || { cat "$OUT"/*.err >&2; exit 1; }
paste -d '\n' "$OUT/function.txt" "$OUT/script.txt"
