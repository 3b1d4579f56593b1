/// <reference types="vitest/config" />
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig, type Plugin } from "vite";
import { prerenderLogin } from "./scripts/prerender-login";

// Every emitted file is "assets/<stem>-<8 lower-case hex digits>.<ext>": the host embeds the
// output and serves it under these names, so the shape must stay stable.
const hashed = "assets/[name]-[hash:8]";

const KIT_STYLES_NAME = "login-kit.css";

/** The antd stylesheet of the login page, made by scripts/kit-styles.mjs. */
function makeKitStyles(): string {
  const script = fileURLToPath(new URL("./scripts/kit-styles.mjs", import.meta.url));
  return execFileSync(process.execPath, [script], {
    env: { ...process.env, NODE_ENV: "production" },
    encoding: "utf8",
    maxBuffer: 64 * 1024 * 1024,
  });
}

/**
 * The login page's antd styles, made at build time and emitted as a stylesheet of their own
 * ("login-kit.css"). login.html names it first in its head; "virtual:login-kit-styles" gives its
 * address to the router's login route. Outside a build (tests, the dev server) the address is null
 * and the kit generates its styles at run time, as it always can.
 */
function loginKitStyles(): Plugin {
  const id = "virtual:login-kit-styles";
  const resolved = "\0" + id;
  let building = false;
  let reference: string | undefined;
  return {
    name: "login-kit-styles",
    configResolved(config) {
      // The build for Node that draws the login form needs no stylesheets.
      building = config.command === "build" && !config.build.ssr;
    },
    buildStart() {
      reference = building ? this.emitFile({ type: "asset", name: KIT_STYLES_NAME, source: makeKitStyles() }) : undefined;
    },
    resolveId: (source) => (source === id ? resolved : null),
    load(loading) {
      if (loading !== resolved) return null;
      return reference === undefined ? "export default null;" : `export default import.meta.ROLLUP_FILE_URL_${reference};`;
    },
    transformIndexHtml: {
      order: "post",
      handler(_html, context) {
        if (!context.bundle || !context.filename.endsWith("login.html")) return undefined;
        const sheet = Object.values(context.bundle).find(
          (file) => file.type === "asset" && file.names.includes(KIT_STYLES_NAME),
        );
        if (!sheet) throw new Error(`${KIT_STYLES_NAME} is missing from the build`);
        // First in the head: the page's own stylesheets come later and override the kit's rules.
        return [{ tag: "link", attrs: { rel: "stylesheet", href: `/${sheet.fileName}` }, injectTo: "head-prepend" }];
      },
    },
  };
}

export default defineConfig({
  base: "/",
  plugins: [react(), loginKitStyles(), prerenderLogin()],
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
      // index.html serves every window but the login window, which has login.html.
      input: {
        index: fileURLToPath(new URL("./index.html", import.meta.url)),
        login: fileURLToPath(new URL("./login.html", import.meta.url)),
      },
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
