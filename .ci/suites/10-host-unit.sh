#!/usr/bin/env bash
# GoogleTest suites of the host.
set -uo pipefail
ROOT="$1"; BUILD="$2"; OUT="$3"
rc=0; jsons=()
for exe in kestrova_tests kestrova_embedded_tests; do
  [ -x "$BUILD/host/$exe" ] || continue
  json="$(mktemp --suffix=.json)"; jsons+=("$json")
  "$BUILD/host/$exe" --gtest_output="json:$json" --gtest_brief=1 || rc=1
done
node -e '
const fs = require("fs");
const [out, ...files] = process.argv.slice(1);
let failed = 0, total = 0;
for (const f of files) {
  const d = JSON.parse(fs.readFileSync(f, "utf8"));
  for (const s of d.testsuites || []) for (const t of s.testsuite || []) {
    if (t.result === "SKIPPED" || t.status === "NOTRUN") continue;
    total++; if (t.failures && t.failures.length) failed++;
  }
}
fs.writeFileSync(out, `${total - failed} ${failed}\n`);
' "$OUT" "${jsons[@]}" || echo "0 1" > "$OUT"
exit $rc
