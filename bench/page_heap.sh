#!/usr/bin/env bash
# The script heap that visits to the main window's pages leave behind, measured in Node where the
# heap can be read exactly: the pages run in jsdom with the front's fake host and service (as in
# front/tests/pages/pageVisits.test.tsx), each on its own and then in turn inside the real Layout.
# Prints, per page, heapUsed per visit after a collection (noisy by a few kB: the engine's
# compiled code grows while it optimises). With SNAPSHOTS=DIR it also writes a heap snapshot after
# every block and reads the last three of each page with bench/page_heap/retained.mjs: what the
# visits of one block left alive, script objects apart from compiled code. Not part of the test run.
#   bench/page_heap.sh [VISITS] [BLOCK]   (defaults 270 and 90, so that a block visits every page in turn alike; HEAP_PAGES=CheckIn,Layout,... picks pages;
#   HEAP_PUSHES=N also visits the Layout with N room events pushed a visit)
# Needs: node and front/node_modules (npm ci in front/).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export HEAP_VISITS="${1:-270}" HEAP_BLOCK="${2:-90}"
# The harness sits outside front/: its packages resolve through this link (ignored by git).
ln -sfn ../../front/node_modules "$ROOT/bench/page_heap/node_modules"
if [ -n "${SNAPSHOTS:-}" ]; then
  mkdir -p "$SNAPSHOTS"
  export HEAP_SNAPSHOTS="$(cd "$SNAPSHOTS" && pwd)"
fi
cd "$ROOT/front"
npx vitest run --config ../bench/page_heap/vitest.config.mts 2>/dev/null | sed -n 's/^HEAP //p'
[ -n "${SNAPSHOTS:-}" ] || exit 0
for label in $(ls "$HEAP_SNAPSHOTS" | sed -n 's/-[0-9]*\.heapsnapshot$//p' | sort -u); do
  mapfile -t last < <(ls "$HEAP_SNAPSHOTS/$label"-*.heapsnapshot | sort -t- -k2 -n | tail -3)
  [ "${#last[@]}" -eq 3 ] || continue
  echo "== $label"
  node --max-old-space-size=8000 "$ROOT/bench/page_heap/retained.mjs" "${last[@]}" "$HEAP_BLOCK"
done
