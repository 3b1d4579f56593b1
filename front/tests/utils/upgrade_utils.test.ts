import { afterEach, describe, expect, it } from "vitest";
import type { HttpRequest } from "@/bridge";
import { installFakeHost, uninstallFakeHost, type FakeHostOptions } from "@test-support/fakeHost";
import { checkUpgrade, isNewerVersion } from "@/utils/upgrade_utils";

describe("isNewerVersion", () => {
  it.each([
    // Text comparison would call 1.10.0 older than 1.9.0; releases from 1.10 on must be found.
    ["1.10.0", "1.9.0", true],
    ["1.9.0", "1.10.0", false],
    ["1.9.1", "1.9.0", true],
    ["2.0.0", "1.99.99", true],
    ["1.0.3", "1.0.3", false],
    ["1.0.2", "1.0.3", false],
    // Missing parts count as 0.
    ["1.2", "1.2.0", false],
    ["1.2.0.1", "1.2", true],
    ["1.2", "1.2.1", false],
    // Leading zeros do not matter to a number.
    ["1.02.0", "1.2.0", false],
    // A part that is no whole number falls back to text order for that part.
    ["1.0.3b", "1.0.3a", true],
    ["1.0.3a", "1.0.3b", false],
  ])("%s against %s -> %s", (remote, local, newer) => {
    expect(isNewerVersion(remote, local)).toBe(newer);
  });
});

describe("checkUpgrade", () => {
  afterEach(() => uninstallFakeHost());

  function hostWith(latest: unknown, options: Partial<FakeHostOptions> = {}) {
    const requests: HttpRequest[] = [];
    const host = installFakeHost({
      label: "login",
      windows: ["small"],
      version: "1.0.3",
      arch: "x86_64",
      platform: "linux",
      http: (req) => {
        requests.push(req);
        return { status: 200, headers: {}, data: JSON.stringify(latest) };
      },
      ...options,
    });
    return { host, requests };
  }

  const release = (version: string) => ({
    code: 200,
    message: "",
    data: { version, des: "notes", url: "https://127.0.0.1:8443/downloads/linux/kestrova-setup.run" },
  });

  it.each([
    ["1.0.4", "1.0.3", true],
    // Compared as numbers: text order would call 1.0.10 older than 1.0.9 and never offer it.
    ["1.0.10", "1.0.9", true],
    ["1.0.9", "1.0.10", false],
    ["1.0.3", "1.0.3", false],
  ])("service %s, app %s: window opened %s", async (latest, current, opened) => {
    const { host, requests } = hostWith(release(latest), { version: current });
    await checkUpgrade();
    expect(requests).toHaveLength(1);
    expect(requests[0].url).toMatch(/\/reception\/latestVersion\?/);
    const query = new URL(requests[0].url).searchParams;
    expect([query.get("arch"), query.get("os")]).toEqual(["x86_64", "linux"]);
    expect(host.windows.has("upgrade")).toBe(opened);
    if (opened) {
      expect(host.windows.get("upgrade")!.options).toEqual({
        url: "/upgrade",
        title: "Kestrova助手-新版本升级",
        width: 500,
        height: 300,
        center: true,
        transparent: true,
        visible: true,
        resizable: false,
      });
    }
  });

  it("asks the architecture, then the platform, then the service, then the app version", async () => {
    const { host } = hostWith(release("1.0.3"));
    await checkUpgrade();
    expect(host.ops().filter((op) => !op.startsWith("event."))).toEqual([
      "os.arch",
      "os.platform",
      "http.request",
      "app.version",
    ]);
  });

  it("leaves an existing upgrade window alone: no second window, not shown, not focused", async () => {
    const { host } = hostWith(release("1.0.4"), { windows: ["small", "upgrade"] });
    host.windows.get("upgrade")!.visible = false;
    await checkUpgrade();
    expect(host.ops("window.")).toEqual(["window.exists"]);
    expect(host.windows.get("upgrade")!.visible).toBe(false);
  });

  it("rejects when the service or the host fails, and opens nothing", async () => {
    const { host } = hostWith({ code: 500, message: "服务内部错误", data: null });
    await expect(checkUpgrade()).rejects.toBeTruthy();
    expect(host.windows.has("upgrade")).toBe(false);

    const other = hostWith(release("1.0.4"));
    other.host.failNext("os.arch", "no architecture");
    await expect(checkUpgrade()).rejects.toBe("no architecture");
    expect(other.host.windows.has("upgrade")).toBe(false);
  });
});
