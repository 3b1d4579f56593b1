/// <reference types="vitest/config" />
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig, type Plugin } from "vite";

// Every emitted file is "assets/<stem>-<8 lower-case hex digits>.<ext>": the host embeds the
// output and serves it under these names, so the shape must stay stable.
const hashed = "assets/[name]-[hash:8]";

/**
 * "virtual:login-kit-styles": the address of the antd styles of the login page, made at build time
 * (scripts/kit-styles.mjs) and emitted as a stylesheet of their own. Outside a build (tests) it is
 * null and the kit generates its styles at run time, as it always can.
 */
function loginKitStyles(): Plugin {
  const id = "virtual:login-kit-styles";
  const resolved = "\0" + id;
  let building = false;
  return {
    name: "login-kit-styles",
    configResolved(config) {
      building = config.command === "build";
    },
    resolveId: (source) => (source === id ? resolved : null),
    load(loading) {
      if (loading !== resolved) return null;
      if (!building) return "export default null;";
      const script = fileURLToPath(new URL("./scripts/kit-styles.mjs", import.meta.url));
      const source = execFileSync(process.execPath, [script], {
        env: { ...process.env, NODE_ENV: "production" },
        encoding: "utf8",
        maxBuffer: 64 * 1024 * 1024,
      });
      const reference = this.emitFile({ type: "asset", name: "login-kit.css", source });
      return `export default import.meta.ROLLUP_FILE_URL_${reference};`;
    },
  };
}

export default defineConfig({
  base: "/",
  plugins: [react(), loginKitStyles()],
  resolve: {
    alias: {
      "@": fileURLToPath(new URL("./src", import.meta.url)),
      // Test doubles live beside the tests, never in the production tree.
      "@test-support": fileURLToPath(new URL("./tests/support", import.meta.url)),
    },
  },
  build: {
    // The host embeds every file; large kit chunks are expected.
    chunkSizeWarningLimit: 2000,
    rolldownOptions: {
      output: {
        hashCharacters: "hex",
        entryFileNames: `${hashed}.js`,
        chunkFileNames: `${hashed}.js`,
        assetFileNames: `${hashed}[extname]`,
      },
    },
  },
  test: {
    environment: "jsdom",
    setupFiles: ["./tests/setup.ts"],
    include: ["src/**/*.test.{ts,tsx}", "tests/**/*.test.{ts,tsx}"],
    css: false,
    // A cold transform of the UI kits can take several seconds on the first import.
    testTimeout: 30000,
  },
});
