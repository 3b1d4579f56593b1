import { resolve } from "node:path";
import { ESLint } from "eslint";
import { expect, it } from "vitest";

// The lint runs with the tests; these cases make sure its parser really reads our TypeScript and
// JSX and that the rules of hooks are on, so a broken configuration cannot pass silently.
const root = resolve(__dirname, "../..");
const eslint = new ESLint({ cwd: root, overrideConfigFile: resolve(root, "eslint.config.js") });

async function ruleIds(code: string, file: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: file });
  return result.messages.map((m) => m.ruleId ?? `fatal: ${m.message}`);
}

it.each<[string, string, string, string[]]>([
  [
    "a hook called under a condition",
    "src/pages/X/index.tsx",
    `import { useState } from "react";
     export default function X({ on }: { on: boolean }) {
       if (on) { const [v] = useState<number>(0); return <b>{v}</b>; }
       return null;
     }`,
    ["react-hooks/rules-of-hooks"],
  ],
  [
    "an effect that misses a dependency",
    "src/pages/X/index.tsx",
    `import { useEffect } from "react";
     export function useX(id: number, load: (n: number) => void): void {
       useEffect(() => { load(id); }, [load]);
     }`,
    ["react-hooks/exhaustive-deps"],
  ],
  [
    "typed TSX with generics, casts and type imports",
    "src/pages/X/index.tsx",
    `import type { ReactNode } from "react";
     interface P<T> { rows: T[]; cell: (row: T) => ReactNode }
     export function List<T extends object>({ rows, cell }: P<T>) {
       return <ul>{rows.map((r, i) => <li key={i}>{cell(r as T)}</li>)}</ul>;
     }`,
    [],
  ],
  [
    "a test double imported into the production tree",
    "src/pages/X/index.tsx",
    `import { installFakeHost } from "@test-support/fakeHost";\nexport const h = installFakeHost;`,
    ["no-restricted-imports"],
  ],
  [
    "the injected host reached outside the bridge",
    "src/pages/X/index.tsx",
    `export const label = window.__KESTROVA__?.label;`,
    ["no-restricted-properties"],
  ],
])("%s", async (_case, file, code, expected) => {
  expect(await ruleIds(code, file)).toEqual(expected);
});
