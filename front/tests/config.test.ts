import { afterEach, expect, it, vi } from "vitest";

afterEach(() => {
  vi.unstubAllEnvs();
  vi.resetModules();
});

it("takes build settings from the environment and falls back to the local service when unset or empty", async () => {
  vi.stubEnv("VITE_API_BASE", "https://api.example.test");
  vi.stubEnv("VITE_WS_HOST", "");
  const { config } = await import("@/config");
  expect(config.apiBase).toBe("https://api.example.test");
  expect(config.wsHost).toBe("127.0.0.1");
  expect(config.cdnOrigin).toBe("https://127.0.0.1:8444");
  expect(config.ossBucketOrigin).toBe("https://127.0.0.1:8443");
});
