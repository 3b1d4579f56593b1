#!/usr/bin/env bash
# ESLint over the web front end (the rules of hooks and the team's boundaries). Each linted file
# counts as one case: passed when it has no error.
set -uo pipefail
ROOT="$1"; BUILD="$2"; OUT="$3"
: "$BUILD"
json="$(mktemp --suffix=.json)"
trap 'rm -f "$json"' EXIT
(cd "$ROOT/front" && npx --no-install eslint --format json --output-file "$json" .)
rc=$?
if [ "$rc" -ne 0 ]; then (cd "$ROOT/front" && npx --no-install eslint --format stylish . >&2) || true; fi
node -e '
const fs = require("fs");
const [out, file] = process.argv.slice(1);
const results = JSON.parse(fs.readFileSync(file, "utf8"));
const failed = results.filter((r) => r.errorCount > 0 || r.fatalErrorCount > 0).length;
fs.writeFileSync(out, `${results.length - failed} ${failed}\n`);
' "$OUT" "$json" 2>/dev/null || { echo "0 1" > "$OUT"; rc=1; }
exit $rc
