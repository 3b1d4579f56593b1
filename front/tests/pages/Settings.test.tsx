import { Modal, Toast } from "@douyinfe/semi-ui";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { runInAction } from "mobx";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { HttpRequest, HttpResponse } from "@/bridge";
import { installFakeHost, type CommandHandler, type FakeHost } from "@test-support/fakeHost";
import Settings from "@/pages/Settings";
import { settingStore } from "@/store/setting";
import { checkUpgrade } from "@/utils/upgrade_utils";

vi.mock("@/utils/upgrade_utils", async (importOriginal) => ({
  ...(await importOriginal<typeof import("@/utils/upgrade_utils")>()),
  checkUpgrade: vi.fn(async () => undefined),
}));

interface Setup {
  version?: string;
  latest?: (req: HttpRequest) => HttpResponse;
  commands?: Record<string, CommandHandler>;
}

function envelope(body: unknown): HttpResponse {
  return { status: 200, headers: {}, data: JSON.stringify(body) };
}

function renderSettings(setup: Setup = {}): { host: FakeHost; requests: HttpRequest[] } {
  const requests: HttpRequest[] = [];
  const host = installFakeHost({
    label: "layout",
    windows: ["login", "small"],
    version: setup.version ?? "1.0.3",
    arch: "x86",
    platform: "win32",
    commands: setup.commands,
    http: (req) => {
      requests.push(req);
      return (setup.latest ?? (() => envelope({ code: 200, message: "", data: { version: "1.0.3" } })))(req);
    },
  });
  host.windows.get("login")!.visible = false;
  render(<Settings />, { legacyRoot: true });
  return { host, requests };
}

/** The checkbox whose label is `text` (the headings repeat some labels). */
function checkbox(text: string): HTMLElement {
  const label = screen.getAllByText(text).find((el) => el.closest(".semi-checkbox"));
  return label!.closest(".semi-checkbox") as HTMLElement;
}

const isChecked = (text: string) => checkbox(text).classList.contains("semi-checkbox-checked");

beforeEach(() => {
  localStorage.clear();
  runInAction(() => {
    settingStore.startOnWindows = false;
    settingStore.floatingWindow = true;
    settingStore.voice = true;
  });
  vi.mocked(checkUpgrade).mockClear();
});

afterEach(() => {
  // Dialogs and toasts live outside the rendered tree.
  Modal.destroyAll();
  for (const modal of document.querySelectorAll(".semi-modal-wrap")) {
    let top: Element = modal;
    while (top.parentElement && top.parentElement !== document.body) top = top.parentElement;
    top.remove();
  }
  vi.restoreAllMocks();
});

describe("general settings", () => {
  it("shows the version line and switches the start-up entry through the host", async () => {
    const startup = vi.fn(({ startup: wanted }: Record<string, unknown>) => wanted);
    const { host } = renderSettings({ commands: { startup_on_window: startup } });
    const line = await screen.findByText("当前版本：1.0.3", { exact: false });
    expect(line.textContent).toBe(" 当前版本：1.0.3");

    await userEvent.setup().click(checkbox("开机自启动"));
    await waitFor(() => expect(isChecked("开机自启动")).toBe(true));
    expect(startup).toHaveBeenCalledWith({ startup: true });
    expect(settingStore.startOnWindows).toBe(true);

    // A refusal changes nothing and shows nothing.
    const toastError = vi.spyOn(Toast, "error");
    host.failNext("command", "registry unavailable");
    await userEvent.setup().click(checkbox("开机自启动"));
    await waitFor(() => expect(host.ops("command")).toHaveLength(2));
    await host.idle();
    expect(isChecked("开机自启动")).toBe(true);
    expect(settingStore.startOnWindows).toBe(true);
    expect(toastError).not.toHaveBeenCalled();
  });

  it("shows and hides the floating window at once and flips the sound", async () => {
    const { host } = renderSettings();
    const user = userEvent.setup();
    expect(isChecked("在桌面显示悬浮窗")).toBe(true);

    await user.click(checkbox("在桌面显示悬浮窗"));
    expect(isChecked("在桌面显示悬浮窗")).toBe(false);
    await waitFor(() => expect(host.windows.get("small")!.visible).toBe(false));
    await user.click(checkbox("在桌面显示悬浮窗"));
    expect(isChecked("在桌面显示悬浮窗")).toBe(true);
    await waitFor(() => expect(host.windows.get("small")!.visible).toBe(true));

    await user.click(checkbox("开启声音提示"));
    expect(isChecked("开启声音提示")).toBe(false);
    expect(settingStore.voice).toBe(false);
  });
});

describe("upgrade check", () => {
  it.each([
    // The service's release is newer: the upgrade path opens.
    ["1.10.0", "1.9.0", true],
    ["1.9.1", "1.9.0", true],
    // Not newer: the page says so.
    ["1.9.0", "1.9.0", false],
    ["1.9.0", "1.10.0", false],
  ])("service %s, app %s -> upgrade %s", async (latest, current, upgrade) => {
    const { requests } = renderSettings({
      version: current,
      latest: () => envelope({ code: 200, message: "", data: { version: latest, des: "", url: "" } }),
    });
    await userEvent.setup().click(screen.getByRole("button", { name: "检测升级" }));
    await waitFor(() => expect(requests).toHaveLength(1));
    expect(requests[0].url).toMatch(/\?arch=x86&os=win32$/);
    if (upgrade) {
      await waitFor(() => expect(checkUpgrade).toHaveBeenCalledTimes(1));
      expect(screen.queryByText("当前版本已是最新版本")).toBeNull();
    } else {
      expect(await screen.findByText("当前版本已是最新版本")).toBeInTheDocument();
      expect(checkUpgrade).not.toHaveBeenCalled();
    }
  });

  it.each([
    ["a refused request", () => envelope({ code: 500, message: "服务繁忙", data: null })],
    [
      "a failed transfer",
      () => {
        throw "timed out";
      },
    ],
  ])("ends silently after %s", async (_case, latest) => {
    const toastError = vi.spyOn(Toast, "error");
    const { requests } = renderSettings({ latest });
    await userEvent.setup().click(screen.getByRole("button", { name: "检测升级" }));
    await waitFor(() => expect(requests).toHaveLength(1));
    // The fake answers through promises only: one macrotask later the check has ended.
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(screen.queryByText("当前版本已是最新版本")).toBeNull();
    expect(checkUpgrade).not.toHaveBeenCalled();
    expect(toastError).not.toHaveBeenCalled();
  });
});

describe("account settings", () => {
  const LOGIN = JSON.stringify({
    token: "cHJvdGVjdGVk",
    uuid: "u",
    user_info: { store_id: 3, store_name: "湖畔酒店", uuid: "s" },
    store: { store_id: 3 },
  });

  async function openAccountTab() {
    const user = userEvent.setup();
    await user.click(screen.getByText("账号管理"));
    await user.click(await screen.findByRole("button", { name: "退出登录" }));
    return user;
  }

  it("cancelling the logout warns and changes nothing", async () => {
    localStorage.setItem("userInfo", LOGIN);
    const warning = vi.spyOn(Toast, "warning");
    const { host } = renderSettings();
    expect(await screen.findByText("当前酒店：湖畔酒店")).toBeInTheDocument();
    const user = await openAccountTab();
    const bubble = (await screen.findByText("您确定要退出登录吗？")).closest(".semi-popconfirm") as HTMLElement;
    expect(within(bubble).getByText("退出后将无法收到客房消息")).toBeInTheDocument();
    await user.click(within(bubble).getByRole("button", { name: "取消" }));
    await waitFor(() => expect(warning).toHaveBeenCalledWith("已取消！"));
    expect(localStorage.getItem("userInfo")).toBe(LOGIN);
    expect(host.ops("window.")).toEqual([]);
  });

  it("confirming the logout forgets the login and goes back to the login window", async () => {
    localStorage.setItem("userInfo", LOGIN);
    const { host } = renderSettings();
    const user = await openAccountTab();
    const bubble = (await screen.findByText("您确定要退出登录吗？")).closest(".semi-popconfirm") as HTMLElement;
    await user.click(within(bubble).getByRole("button", { name: "确定" }));
    await waitFor(() => expect(host.windows.has("layout")).toBe(false));
    await waitFor(() => expect(host.windows.get("small")!.visible).toBe(false));
    expect(host.windows.get("login")!.visible).toBe(true);
    expect(localStorage.getItem("userInfo")).toBeNull();
  });

  it("works the same without stored login data", async () => {
    const { host } = renderSettings();
    expect(await screen.findByText(/^当前酒店：$/)).toBeInTheDocument();
    const user = await openAccountTab();
    const bubble = (await screen.findByText("您确定要退出登录吗？")).closest(".semi-popconfirm") as HTMLElement;
    await user.click(within(bubble).getByRole("button", { name: "确定" }));
    await waitFor(() => expect(host.windows.get("login")!.visible).toBe(true));
    expect(host.windows.has("layout")).toBe(false);
  });
});
