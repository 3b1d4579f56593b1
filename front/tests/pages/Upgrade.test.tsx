import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it } from "vitest";
import type { HttpResponse } from "@/bridge";
import { installFakeHost, uninstallFakeHost, type FakeHost } from "@test-support/fakeHost";
import Upgrade from "@/pages/Upgrade";

const NOTES = "1. 优化待处理事件的提醒\n2. 修复已知问题";
const URL_OF_INSTALLER = "https://127.0.0.1:8443/downloads/linux/kestrova-setup.run";

interface Pending {
  resolve: (value: unknown) => void;
  reject: (reason: string) => void;
}

function start(latest: () => HttpResponse = () => envelope({ version: "1.0.4", des: NOTES, url: URL_OF_INSTALLER })) {
  const calls: Pending[] = [];
  const urls: unknown[] = [];
  const host = installFakeHost({
    label: "upgrade",
    version: "1.0.3",
    http: latest,
    commands: {
      upgrade: ({ downloadUrl }) => {
        urls.push(downloadUrl);
        return new Promise((resolve, reject) => calls.push({ resolve, reject }));
      },
    },
  });
  render(<Upgrade />, { legacyRoot: true });
  return { host, calls, urls };
}

function envelope(data: unknown): HttpResponse {
  return { status: 200, headers: {}, data: JSON.stringify({ code: 200, message: "", data }) };
}

const view = () => document.querySelector(".upgrade_panel")?.getAttribute("data-view");
const circle = () => screen.getByRole("progressbar", { name: "new update downloading" });
const send = (host: FakeHost, percent: number, done: boolean) =>
  act(() => host.emitFrom("upgrade", "updating_per", { done, percent }));

afterEach(() => uninstallFakeHost());

describe("information view", () => {
  it("shows the notes as plain text and both versions in one line", async () => {
    start();
    expect(await screen.findByText("当前版本：v1.0.3 -> 新版本：v1.0.4")).toBeTruthy();
    expect(screen.getByRole("heading", { level: 3, name: "更新说明" })).toBeTruthy();
    const notes = screen.getByText(/1\. 优化待处理事件的提醒/);
    expect(notes.tagName).toBe("P");
    expect(notes.textContent).toBe(NOTES);
    expect(screen.getByRole("button", { name: "立即升级" })).toBeTruthy();
  });

  it("shows the versions without numbers when the request fails, and an empty address then fails at once", async () => {
    const { calls, urls } = start(() => ({ status: 500, headers: {}, data: "" }));
    await waitFor(() => expect(screen.getByText("当前版本：v -> 新版本：v")).toBeTruthy());
    await userEvent.click(screen.getByRole("button", { name: "立即升级" }));
    expect(urls).toEqual([""]);
    act(() => calls[0].reject("upgrade_download error!"));
    await waitFor(() => expect(view()).toBe("information"));
  });
});

describe("download", () => {
  it("starts the host's download, follows the events on the circle, and closes when the command resolves", async () => {
    const { host, calls, urls } = start();
    await screen.findByText("当前版本：v1.0.3 -> 新版本：v1.0.4");
    await userEvent.click(screen.getByRole("button", { name: "立即升级" }));
    expect(urls).toEqual([URL_OF_INSTALLER]);
    expect(view()).toBe("progress");
    expect(screen.getByText("新版本下载中...下载过程中请勿关闭应用")).toBeTruthy();

    await waitFor(() => expect(host.listenerCount("updating_per")).toBe(1));
    send(host, 50, false);
    await waitFor(() => expect(circle().getAttribute("aria-valuenow")).toBe("50"));
    // Every declared byte is in, but the installer is not checked and started yet: stay and wait.
    send(host, 100, true);
    await waitFor(() => expect(screen.getByText("100%")).toBeTruthy());
    expect(view()).toBe("progress");
    expect(host.windows.get("upgrade")!.closed).toBe(false);
    expect(host.ops("window.close")).toEqual([]);

    act(() => calls[0].resolve(null));
    await waitFor(() => expect(host.ops("window.close")).toEqual(["window.close"]));
    expect(view()).toBe("empty");
  });

  it("shows a percent above 100 as a full circle reading 100%", async () => {
    const { host } = start();
    await screen.findByText("当前版本：v1.0.3 -> 新版本：v1.0.4");
    await userEvent.click(screen.getByRole("button", { name: "立即升级" }));
    await waitFor(() => expect(host.listenerCount("updating_per")).toBe(1));
    send(host, 255, false);
    await waitFor(() => expect(screen.getByText("100%")).toBeTruthy());
    expect(circle().getAttribute("aria-valuenow")).toBe("100");
  });

  it("goes back to the information view when the command fails, keeping the last percent for the next try", async () => {
    const { host, calls } = start();
    await screen.findByText("当前版本：v1.0.3 -> 新版本：v1.0.4");
    await userEvent.click(screen.getByRole("button", { name: "立即升级" }));
    await waitFor(() => expect(host.listenerCount("updating_per")).toBe(1));
    send(host, 60, false);
    act(() => calls[0].reject("upgrade_download error!"));
    await waitFor(() => expect(view()).toBe("information"));
    expect(screen.queryByText("upgrade_download error!")).toBeNull();

    // A failure after 100 % (a bad signature, a failed start) is no success either.
    await userEvent.click(screen.getByRole("button", { name: "立即升级" }));
    await waitFor(() => expect(circle().getAttribute("aria-valuenow")).toBe("60"));
    send(host, 100, true);
    act(() => calls[1].reject("upgrade_download error!"));
    await waitFor(() => expect(view()).toBe("information"));
    expect(host.ops("window.close")).toEqual([]);
  });
});
