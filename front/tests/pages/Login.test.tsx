import { Toast } from "@douyinfe/semi-ui";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { StrictMode } from "react";
import ReactDOM from "react-dom";
import { renderToString } from "react-dom/server";
import userEvent from "@testing-library/user-event";
import { message } from "antd";
import { runInAction } from "mobx";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { httpClient } from "@/api";
import type { HttpRequest, HttpResponse } from "@/bridge";
import { DRAG_REGION_ATTRIBUTE } from "@/bridge";
import { installFakeHost, type CommandHandler, type FakeHost } from "@test-support/fakeHost";
import { config } from "@/config";
import Login from "@/pages/Login";
import { socketClient, socketHub } from "@/socket";
import { settingStore } from "@/store/setting";
import { checkUpgrade } from "@/utils/upgrade_utils";

// The version check on opening must not disturb the page when it fails.
vi.mock("@/utils/upgrade_utils", async (importOriginal) => ({
  ...(await importOriginal<typeof import("@/utils/upgrade_utils")>()),
  checkUpgrade: vi.fn(() => Promise.reject("service unreachable")),
}));

const LOGIN_DATA = {
  token: "plain-secret-token",
  uuid: "u-1",
  user_info: { store_id: 42, store_name: "海景酒店", uuid: "staff-7" },
  store: { store_id: 42 },
};

function envelope(body: unknown): HttpResponse {
  return { status: 200, headers: {}, data: JSON.stringify(body) };
}

type Route = (body: Record<string, unknown>) => HttpResponse | Promise<HttpResponse>;

interface Setup {
  login?: Route;
  sms?: Route;
  commands?: Record<string, CommandHandler>;
  createWindow?: (label: string) => string | void;
}

interface Page {
  host: FakeHost;
  requests: HttpRequest[];
  mainWindowCreated: ReturnType<typeof vi.fn>;
}

/** The fake host the login window runs in: the service's login and SMS answers and the windows. */
function installLoginHost(setup: Setup = {}): Page {
  const requests: HttpRequest[] = [];
  const mainWindowCreated = vi.fn(() => null);
  const host = installFakeHost({
    label: "login",
    windows: ["small"],
    commands: {
      protect_token: ({ value }) => `PROTECTED(${String(value).length})`,
      main_window_created: mainWindowCreated,
      ...setup.commands,
    },
    createWindow: setup.createWindow,
    http: (req) => {
      requests.push(req);
      const body = (req.body?.payload ?? {}) as Record<string, unknown>;
      if (req.url.endsWith("/reception/login")) {
        return (setup.login ?? (() => envelope({ code: 200, message: "登录成功", data: LOGIN_DATA })))(body);
      }
      if (req.url.endsWith("/reception/send_sms")) {
        return (setup.sms ?? (() => envelope({ code: 200, message: "发送成功", data: null })))(body);
      }
      return envelope({ code: 200, message: "", data: null });
    },
  });
  host.windows.get("small")!.visible = false;
  return { host, requests, mainWindowCreated };
}

function renderLogin(setup: Setup = {}): Page {
  const page = installLoginHost(setup);
  render(<Login />, { legacyRoot: true });
  return page;
}

const phoneBox = () => screen.getByPlaceholderText("请输入手机号") as HTMLInputElement;
const codeBox = () => screen.getByPlaceholderText("获取验证码登录") as HTMLInputElement;
const agreementBox = () => screen.getByRole("checkbox") as HTMLInputElement;
const submitButton = () => screen.getByRole("button", { name: /登\s*录/ });
const smsButton = () => screen.getByRole("button", { name: /获取验证码|请求中|s 后获取验证码/ });

async function fillAndSubmit(account: string, code: string, agree: boolean) {
  const user = userEvent.setup();
  if (account) await user.type(phoneBox(), account);
  if (code) await user.type(codeBox(), code);
  if (agree) await user.click(agreementBox());
  await user.click(submitButton());
}

let messageError: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  localStorage.clear();
  delete httpClient.defaults.headers.Authorization;
  runInAction(() => {
    settingStore.floatingWindow = true;
  });
  messageError = vi.spyOn(message, "error").mockImplementation((() => undefined) as never);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("login page look", () => {
  it("shows the version, runs the version check once and puts drag regions on exactly the frame elements", async () => {
    vi.mocked(checkUpgrade).mockClear();
    renderLogin();
    expect(await screen.findByText("V 1.0.3")).toBeInTheDocument();
    expect(checkUpgrade).toHaveBeenCalledTimes(1);
    expect(messageError).not.toHaveBeenCalled();

    const page = document.querySelector("[data-page='Login']")!;
    const dragging = Array.from(page.querySelectorAll(`[${DRAG_REGION_ATTRIBUTE}]`));
    const expected = [
      page.querySelector(".login_main"),
      page.querySelector(".login_icon"),
      page.querySelector(".flex_tb_c"),
      page.querySelector(".qv_logo"),
      screen.getByText("Kestrova酒店助手"),
      screen.getByText("前台端"),
      page.querySelector(".flex_c"),
      page.querySelector(".ant-space"),
    ];
    expect(page).toHaveAttribute(DRAG_REGION_ATTRIBUTE);
    expect(dragging).toEqual(expected);
    for (const el of page.querySelectorAll("input, button, a, img, label")) {
      expect(el).not.toHaveAttribute(DRAG_REGION_ATTRIBUTE);
    }
    expect(phoneBox()).toHaveAttribute("maxlength", "11");
    expect(codeBox()).toHaveAttribute("maxlength", "6");
    expect(page.querySelector("form")).toHaveAttribute("autocomplete", "off");
  });
});

describe("form rules", () => {
  it.each([
    ["an empty phone", "", "123456", true, "请输入手机号"],
    ["ten digits", "1381234567", "123456", true, "手机号格式不正确"],
    ["eleven digits not starting with 1", "23812345678", "123456", true, "手机号格式不正确"],
    ["an empty code", "13812345678", "", true, "请输入验证码"],
    ["an unticked agreement", "13812345678", "123456", false, "请勾选用户服务协议"],
  ])("refuses %s and sends nothing", async (_case, account, code, agree, text) => {
    const { requests, host } = renderLogin();
    await fillAndSubmit(account, code, agree);
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(requests).toEqual([]);
    expect(host.ops("command")).toEqual([]);
  });

  it("takes no twelfth character in the phone box", async () => {
    renderLogin();
    await userEvent.setup().type(phoneBox(), "138123456789");
    expect(phoneBox().value).toBe("13812345678");
  });
});

describe("successful login", () => {
  it.each([
    [true, true],
    [false, false],
  ])("stores the protected token, opens the main window, floating=%s shows small=%s, binds", async (floating, smallShown) => {
    runInAction(() => {
      settingStore.floatingWindow = floating;
    });
    let storedWhenProtecting: string | null = "untouched";
    let atCreation: { stored: string | null; header: string | undefined } | null = null;
    const page = renderLogin({
      commands: {
        protect_token: ({ value }) => {
          storedWhenProtecting = localStorage.getItem("userInfo");
          expect(value).toBe(LOGIN_DATA.token);
          return "UFJPVEVDVEVE";
        },
      },
      createWindow: () => {
        atCreation = {
          stored: localStorage.getItem("userInfo"),
          header: httpClient.defaults.headers.Authorization,
        };
      },
    });
    const { host, requests } = page;
    await fillAndSubmit("13812345678", "654321", true);
    await waitFor(() => expect(host.ops("event.emit")).toHaveLength(1));
    await host.idle();

    // The login request carries phone and code only.
    expect(requests).toHaveLength(1);
    expect(requests[0].body).toEqual({ type: "Json", payload: { account: "13812345678", code: "654321" } });

    // Storage holds the record as received, with the token swapped for its protected form.
    expect(storedWhenProtecting).toBeNull();
    const stored = localStorage.getItem("userInfo")!;
    expect(stored).toBe(JSON.stringify({ ...LOGIN_DATA, token: "UFJPVEVDVEVE" }));
    expect(stored).not.toContain(LOGIN_DATA.token);
    expect(atCreation).toEqual({ stored, header: "Bearer" + LOGIN_DATA.token });

    // The window steps, in order, after the creation listeners are in place.
    const ops = host.ops().filter((op) => op !== "app.version" && op !== "event.unlisten");
    const sequence = ops.slice(ops.indexOf("http.request"));
    expect(sequence).toEqual([
      "http.request",
      "command",
      "event.listen",
      "event.listen",
      "window.create",
      "window.hide",
      "window.exists",
      ...(smallShown ? ["window.show"] : []),
      "event.emit",
      "command",
    ]);
    const create = host.calls.find((c) => c.op === "window.create")!;
    expect(create.args).toEqual({
      label: "layout",
      options: {
        url: "/",
        center: true,
        decorations: false,
        width: 1150,
        height: 750,
        minWidth: 1055,
        minHeight: 670,
        resizable: true,
        title: "Kestrova助手",
      },
    });
    expect(host.calls.find((c) => c.op === "window.hide")!.args).toEqual({ label: "login" });
    expect(host.windows.get("login")!.visible).toBe(false);
    expect(host.windows.get("small")!.visible).toBe(smallShown);
    expect(host.calls.find((c) => c.op === "event.emit")!.args).toEqual({ event: "ws_bind" });
    expect(page.mainWindowCreated).toHaveBeenCalledTimes(1);

    // The form starts over.
    expect(phoneBox().value).toBe("");
    expect(codeBox().value).toBe("");
    expect(agreementBox().checked).toBe(false);
    expect(messageError).not.toHaveBeenCalled();
  });

  // Windows share only storage: the settings page of the main window writes there, and the login
  // page loaded long before (the program's start, or before an earlier login).
  it.each([
    [true, false],
    [false, true],
  ])("shows small as stored at login, not as read at start (read at start %s, stored %s)", async (atStart, nowStored) => {
    runInAction(() => {
      settingStore.floatingWindow = atStart;
    });
    const { host } = renderLogin();
    localStorage.setItem("SETTING_STORE", JSON.stringify({ startOnWindows: false, floatingWindow: nowStored, voice: true }));
    await fillAndSubmit("13812345678", "654321", true);
    await waitFor(() => expect(host.ops("event.emit")).toHaveLength(1));
    expect(host.windows.get("small")!.visible).toBe(nowStored);
    expect(settingStore.floatingWindow).toBe(nowStored);
  });

  it("goes on when the main window cannot be created", async () => {
    const { host } = renderLogin({ createWindow: () => "no display" });
    await fillAndSubmit("13812345678", "654321", true);
    await waitFor(() => expect(host.ops("event.emit")).toHaveLength(1));
    await host.idle();
    expect(host.windows.has("layout")).toBe(false);
    expect(host.windows.get("login")!.visible).toBe(false);
    expect(host.windows.get("small")!.visible).toBe(true);
    expect(host.ops("command")).toEqual(["command"]); // protect_token only
    expect(messageError).not.toHaveBeenCalled();
  });

  it("writes a failing main_window_created to the console only", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { host } = renderLogin({
      commands: {
        main_window_created: () => {
          throw "main window gone";
        },
      },
    });
    await fillAndSubmit("13812345678", "654321", true);
    await waitFor(() => expect(consoleError).toHaveBeenCalled());
    const logged = consoleError.mock.calls.flat().map(String).join(" ");
    expect(logged).toContain("main window gone");
    expect(logged).not.toContain(LOGIN_DATA.token);
    expect(host.ops("event.emit")).toHaveLength(1);
    expect(messageError).not.toHaveBeenCalled();
  });
});

describe("login failures", () => {
  it.each([
    [
      "a wrong code",
      { login: () => envelope({ code: 40010, message: "验证码错误", data: null }) },
      "Error: 验证码错误",
      false,
    ],
    [
      "a failed transfer",
      {
        login: () => {
          throw "connection refused";
        },
      },
      "connection refused",
      false,
    ],
    [
      "a refused protect_token",
      {
        commands: {
          protect_token: () => {
            throw "data protection unavailable";
          },
        },
      },
      "data protection unavailable",
      true,
    ],
  ] as [string, Setup, string, boolean][])("%s shows its text and stores nothing", async (_case, setup, text, protectCalled) => {
    const { host } = renderLogin(setup);
    await fillAndSubmit("13812345678", "000000", true);
    await waitFor(() => expect(messageError).toHaveBeenCalledWith(text));
    expect(localStorage.getItem("userInfo")).toBeNull();
    expect(httpClient.defaults.headers.Authorization).toBeUndefined();
    expect(host.ops("command")).toHaveLength(protectCalled ? 1 : 0);
    expect(host.ops("window.")).toEqual([]);
    expect(host.ops("event.emit")).toEqual([]);
    expect(host.windows.get("login")!.visible).toBe(true);
  });
});

describe("real-time channel state", () => {
  it("disables the submit while the channel is down and reports every loss for 10 s", async () => {
    renderLogin();
    expect(submitButton()).toBeEnabled();
    act(() => socketHub.emit("onclose"));
    expect(submitButton()).toBeDisabled();
    act(() => socketHub.emit("onclose"));
    expect(messageError).toHaveBeenCalledTimes(2);
    expect(messageError).toHaveBeenNthCalledWith(2, "网络不可用,请检查你的网络设置", 10);
    act(() => socketHub.emit("onopen"));
    expect(submitButton()).toBeEnabled();
  });

  // The page is loaded lazily: its window's channel may have opened, or failed, before it mounts.
  it.each([
    ["opened", false, undefined, true, 0],
    ["was refused", true, "IO error: Connection refused (os error 111)", false, 1],
  ] as [string, boolean, string | undefined, boolean, number][])(
    "follows a channel that %s before the page mounted (web view online: %s)",
    async (_case, webViewOnline, refusal, enabled, lossMessages) => {
      vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
      vi.spyOn(navigator, "onLine", "get").mockReturnValue(webViewOnline);
      vi.spyOn(console, "log").mockImplementation(() => undefined);
      vi.spyOn(console, "error").mockImplementation(() => undefined);
      installFakeHost({
        label: "login",
        websocket: {
          connect: () => {
            if (refusal !== undefined) throw refusal;
          },
        },
      });
      try {
        socketClient.connect();
        for (let i = 0; i < 50; i++) await Promise.resolve();
        expect(socketClient.status).toBe(enabled ? "open" : "closed");
        renderLogin();
        if (enabled) expect(submitButton()).toBeEnabled();
        else expect(submitButton()).toBeDisabled();
        expect(messageError).toHaveBeenCalledTimes(lossMessages);
      } finally {
        // The page's client is shared by every case of this file: back to idle, timers dropped.
        clearInterval(socketClient._pingTimer);
        clearTimeout(socketClient._reconnectTimer);
        Object.assign(socketClient, { _connected: false, _pingTimer: undefined, _reconnectTimer: undefined, status: undefined });
      }
    },
  );
});

describe("close and legal links", () => {
  it("ends the process with status 1 from the close image", async () => {
    const { host } = renderLogin();
    await userEvent.setup().click(screen.getByAltText("关闭"));
    await waitFor(() => expect(host.exitCode).toBe(1));
  });

  it("opens the legal pages without ticking the agreement, and ignores refusals", async () => {
    const { host } = renderLogin();
    const user = userEvent.setup();
    await user.click(screen.getByText("《隐私政策》"));
    await user.click(screen.getByText("《用户服务协议》"));
    await waitFor(() => expect(host.opened).toEqual([config.privacyUrl, config.agreementUrl]));
    expect(agreementBox().checked).toBe(false);

    host.failNext("shell.open", "address not allowed");
    await user.click(screen.getByText("《隐私政策》"));
    await waitFor(() => expect(host.ops("shell.open")).toHaveLength(3));
    expect(messageError).not.toHaveBeenCalled();
  });
});

describe("SMS code button", () => {
  async function settle() {
    for (let i = 0; i < 5; i++) await act(() => vi.advanceTimersByTimeAsync(0));
  }

  it("counts down from 60 a second after the answer and is free again after 61 s", async () => {
    vi.useFakeTimers();
    const toast = vi.spyOn(Toast, "success").mockImplementation(() => "");
    const { requests } = renderLogin();
    fireEvent.change(phoneBox(), { target: { value: "13812345678" } });
    fireEvent.click(smsButton());
    expect(smsButton()).toHaveTextContent("请求中...");
    expect(smsButton()).toBeDisabled();
    await settle();
    expect(requests.map((r) => r.body)).toEqual([
      { type: "Json", payload: { account: "13812345678", model: "login" } },
    ]);
    expect(toast).toHaveBeenCalledWith("发送成功");

    await act(() => vi.advanceTimersByTimeAsync(999));
    expect(smsButton()).toHaveTextContent("请求中...");
    expect(smsButton()).toBeDisabled();
    for (let n = 60; n >= 1; n--) {
      await act(() => vi.advanceTimersByTimeAsync(n === 60 ? 1 : 1000));
      expect(smsButton()).toHaveTextContent(`${n}s 后获取验证码`);
      expect(smsButton()).toBeDisabled();
    }
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(smsButton()).toHaveTextContent("获取验证码");
    expect(smsButton()).not.toHaveTextContent("s 后");
    expect(smsButton()).toBeEnabled();
  });

  it.each([
    ["an empty phone box", "", undefined, "请输入手机号", 0],
    [
      "a refused request",
      "13812345678",
      () => envelope({ code: 500, message: "发送过于频繁", data: null }),
      "发送过于频繁",
      1,
    ],
  ] as [string, string, Route | undefined, string, number][])(
    "goes back to idle with an error toast after %s",
    async (_case, phone, sms, text, sent) => {
      const toastError = vi.spyOn(Toast, "error").mockImplementation(() => "");
      const { requests } = renderLogin({ sms });
      if (phone) fireEvent.change(phoneBox(), { target: { value: phone } });
      fireEvent.click(smsButton());
      await waitFor(() => expect(toastError).toHaveBeenCalledWith({ content: text, duration: 2 }));
      expect(smsButton()).toHaveTextContent("获取验证码");
      expect(smsButton()).toBeEnabled();
      expect(requests).toHaveLength(sent);
      if (!phone) expect(await screen.findByText("请输入手机号", { selector: ".ant-form-item-explain-error" })).toBeInTheDocument();
    },
  );
});

describe("form drawn by the build", () => {
  let root: HTMLDivElement | undefined;

  /** The page as the build draws it into the login window's document, before any script runs. */
  function drawnByBuild(): HTMLDivElement {
    root = document.createElement("div");
    // The server renderer notes that layout effects wait for the browser, which is the point.
    const notes = vi.spyOn(console, "error").mockImplementation(() => undefined);
    try {
      root.innerHTML = renderToString(
        <StrictMode>
          <Login />
        </StrictMode>,
      );
    } finally {
      notes.mockRestore();
    }
    document.body.append(root);
    return root;
  }

  /** The page's scripts arrive and take the drawn form over. */
  function takeOver(drawn: HTMLDivElement) {
    act(() => {
      ReactDOM.hydrate(
        <StrictMode>
          <Login />
        </StrictMode>,
        drawn,
      );
    });
  }

  afterEach(() => {
    if (root) ReactDOM.unmountComponentAtNode(root);
    root?.remove();
    root = undefined;
  });

  it("is taken over as drawn: no element differs, and the page then answers", async () => {
    installLoginHost();
    const drawn = drawnByBuild();
    const form = drawn.querySelector("form");
    expect(submitButton()).toBeEnabled();
    const complaints = vi.spyOn(console, "error").mockImplementation(() => undefined);
    takeOver(drawn);
    // React names every element or text that differs; the legacy root's own notice is not one.
    const differences = complaints.mock.calls.filter(([text]) => !String(text).includes("no longer supported"));
    expect(differences).toEqual([]);
    // The same elements, not a second drawing.
    expect(drawn.querySelector("form")).toBe(form);
    expect(await screen.findByText("V 1.0.3")).toBeInTheDocument();
    await fillAndSubmit("", "123456", true);
    expect(await screen.findByText("请输入手机号")).toBeInTheDocument();
  });

  it("logs in with what was typed and ticked before the scripts ran", async () => {
    const { host, requests } = installLoginHost();
    drawnByBuild();
    phoneBox().value = "13812345678";
    codeBox().value = "654321";
    agreementBox().checked = true;
    takeOver(root!);
    expect(phoneBox().value).toBe("13812345678");
    await userEvent.setup().click(submitButton());
    await waitFor(() => expect(host.ops("event.emit")).toHaveLength(1));
    expect(requests[0].body).toEqual({ type: "Json", payload: { account: "13812345678", code: "654321" } });
  });

  it("takes the web view's offline state over before its first own frame", () => {
    installLoginHost();
    const drawn = drawnByBuild();
    vi.spyOn(navigator, "onLine", "get").mockReturnValue(false);
    takeOver(drawn);
    expect(submitButton()).toBeDisabled();
    act(() => socketHub.emit("onopen"));
    expect(submitButton()).toBeEnabled();
  });
});
