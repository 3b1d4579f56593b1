// Lint of the front end, run with its tests. TypeScript itself checks names and types (tsc
// --noEmit in the build), so the rules here are the ones the compiler cannot check: the rules of
// hooks, and the team's own boundaries. The parser is Babel's, which reads TypeScript and JSX
// without needing the compiler's JavaScript API.
import babelParser from "@babel/eslint-parser";
import reactHooks from "eslint-plugin-react-hooks";

const babelOptions = {
  babelrc: false,
  configFile: false,
  presets: [
    ["@babel/preset-typescript", { isTSX: true, allExtensions: true }],
    ["@babel/preset-react", { runtime: "automatic" }],
  ],
};

export default [
  { ignores: ["node_modules/**", "dist/**"] },
  {
    files: ["**/*.{ts,tsx,js,mjs}"],
    languageOptions: {
      parser: babelParser,
      parserOptions: { requireConfigFile: false, sourceType: "module", babelOptions },
    },
    linterOptions: { reportUnusedDisableDirectives: "error" },
    plugins: { "react-hooks": reactHooks },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      "no-debugger": "error",
      "no-var": "error",
      eqeqeq: ["error", "always", { null: "ignore" }],
    },
  },
  {
    // The production tree reaches the host only through the bridge and never imports test code.
    files: ["src/**/*.{ts,tsx}"],
    ignores: ["src/bridge/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            { group: ["@test-support/*", "**/tests/**"], message: "test doubles stay out of the production tree" },
          ],
        },
      ],
      "no-restricted-properties": [
        "error",
        { object: "window", property: "__KESTROVA__", message: "reach the host through @/bridge only" },
      ],
    },
  },
];
