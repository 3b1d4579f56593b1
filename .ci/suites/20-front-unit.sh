#!/usr/bin/env bash
# Vitest suites of the web front end.
set -uo pipefail
ROOT="$1"; BUILD="$2"; OUT="$3"
: "$BUILD"
json="$(mktemp --suffix=.json)"
trap 'rm -f "$json"' EXIT
rc=0
(cd "$ROOT/front" && npx --no-install vitest run --reporter=default --reporter=json --outputFile.json="$json") || rc=1
node -e '
const fs = require("fs");
const [out, file, rc] = process.argv.slice(1);
const d = JSON.parse(fs.readFileSync(file, "utf8"));
// A file that fails to load has no failed test of its own: count it once.
const broken = (d.testResults || []).filter(
  (f) => f.status === "failed" && !(f.assertionResults || []).some((a) => a.status === "failed")).length;
let failed = (d.numFailedTests || 0) + broken;
// An error outside every test (one a timer throws after its test ended) fails the run: count it once.
if (rc !== "0" && failed === 0) failed = 1;
fs.writeFileSync(out, `${d.numPassedTests || 0} ${failed}\n`);
' "$OUT" "$json" "$rc" 2>/dev/null || { echo "0 1" > "$OUT"; rc=1; }
exit $rc
