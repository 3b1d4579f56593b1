/// <reference types="vitest/config" />
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

// Every emitted file is "assets/<stem>-<8 lower-case hex digits>.<ext>": the host embeds the
// output and serves it under these names, so the shape must stay stable.
const hashed = "assets/[name]-[hash:8]";

export default defineConfig({
  base: "/",
  plugins: [react()],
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
