import { describe, expect, it, vi } from "vitest";
import {
  appVersion,
  connectWebSocket,
  createWindow,
  currentWindowLabel,
  emit,
  getCurrentWindow,
  getWindow,
  httpRequest,
  invoke,
  listen,
  NO_HOST,
  once,
  openExternal,
  osArch,
  type WsMessage,
  type WsReadError,
} from "@/bridge";
import { call } from "@/bridge/host";
import { installFakeHost } from "@test-support/fakeHost";

async function rejection(p: Promise<unknown>): Promise<unknown> {
  try {
    await p;
  } catch (reason) {
    return reason;
  }
  throw new Error("expected a rejection");
}

describe("host errors", () => {
  it.each<[string, () => Promise<unknown>, string]>([
    ["unknown command", () => invoke("nope", {}), "command nope not found"],
    ["unknown window", () => getCurrentWindowFor("ghost").show(), "window not found: ghost"],
    ["module not offered", () => call("fs.readTextFile", { path: "/etc/passwd" }), "module not offered: fs"],
    ["unknown operation", () => call("app.quit"), "unknown operation: app.quit"],
    ["command's own error", () => invoke("upgrade", { downloadUrl: "" }), "invalid args downloadUrl"],
  ])("%s arrives as the host's plain text", async (_case, run, text) => {
    installFakeHost({
      label: "layout",
      commands: {
        upgrade: () => {
          throw "invalid args downloadUrl";
        },
      },
    });
    const reason = await rejection(run());
    expect(reason).toBe(text);
  });

  it("passes transport failures of HTTP and WebSocket on as text", async () => {
    installFakeHost({
      label: "login",
      http: () => {
        throw "error sending request: connection refused";
      },
      websocket: {
        connect: () => {
          throw "IO error: Connection refused (os error 111)";
        },
      },
    });
    expect(await rejection(httpRequest({ method: "GET", url: "https://127.0.0.1:8443/x" }))).toBe(
      "error sending request: connection refused",
    );
    expect(await rejection(connectWebSocket("ws://127.0.0.1:8383", () => undefined))).toBe(
      "IO error: Connection refused (os error 111)",
    );
  });

  it("rejects every operation with a text when the page has no host", async () => {
    expect(currentWindowLabel()).toBeNull();
    for (const run of [() => appVersion(), () => getWindow("small"), () => listen("x", () => undefined), () => emit("x")]) {
      expect(await rejection(run())).toBe(NO_HOST);
    }
  });
});

function getCurrentWindowFor(label: string) {
  return { show: () => call("window.show", { label }) };
}

describe("host operations", () => {
  it("sends commands, app/os, shell and HTTP operations with the arguments the host expects", async () => {
    const host = installFakeHost({
      label: "login",
      version: "1.0.3",
      arch: "x86",
      commands: { protect_token: ({ value }) => `protected:${String(value)}` },
      http: (req) => ({ status: 201, headers: { "content-type": "application/json" }, data: JSON.stringify(req) }),
    });
    expect(await invoke("protect_token", { value: "t" })).toBe("protected:t");
    expect(await appVersion()).toBe("1.0.3");
    expect(await osArch()).toBe("x86");
    await openExternal("https://127.0.0.1:8443/legal/privacy.html");
    const res = await httpRequest({
      method: "POST",
      url: "https://127.0.0.1:8443/reception/login",
      headers: { Authorization: "Bearer x" },
      body: { type: "Json", payload: { account: "1" } },
      timeout: 5000,
      responseType: "Text",
    });
    expect(res.status).toBe(201);
    expect(JSON.parse(res.data as string)).toEqual({
      method: "POST",
      url: "https://127.0.0.1:8443/reception/login",
      headers: { Authorization: "Bearer x" },
      body: { type: "Json", payload: { account: "1" } },
      timeout: 5000,
      responseType: "Text",
    });
    expect(host.calls[0]).toEqual({ op: "command", args: { name: "protect_token", args: { value: "t" } } });
    expect(host.opened).toEqual(["https://127.0.0.1:8443/legal/privacy.html"]);
  });

  it("finds windows by label and acts on the named window", async () => {
    const host = installFakeHost({ label: "small", windows: ["layout"] });
    expect(await getWindow("upgrade")).toBeNull();
    const layout = await getWindow("layout");
    expect(layout?.label).toBe("layout");
    await layout!.minimize();
    expect(await layout!.isMinimized()).toBe(true);
    await layout!.hide();
    expect(host.windows.get("layout")!.visible).toBe(false);
    expect(host.windows.get("small")!.visible).toBe(true);

    const own = getCurrentWindow();
    expect(own.label).toBe("small");
    await own.setPosition({ x: 10, y: 20 });
    expect(await own.outerPosition()).toEqual({ x: 10, y: 20 });
  });

  it("reports the own window's moves only", async () => {
    const host = installFakeHost({ label: "small", windows: ["layout"] });
    const moves: unknown[] = [];
    await getCurrentWindow().onMoved((p) => moves.push(p));
    host.moveWindow("layout", { x: 1, y: 1 });
    host.moveWindow("small", { x: -30, y: 5 });
    expect(moves).toEqual([{ x: -30, y: 5 }]);
  });
});

describe("events", () => {
  it.each([
    ["small", ["any", "small"]],
    ["layout", ["any", "layout"]],
    ["upgrade", ["any"]],
  ])("an event emitted from %s reaches %j", async (from, heard) => {
    const host = installFakeHost({ label: "layout", windows: ["small"] });
    const got: string[] = [];
    await listen("floating", () => got.push("any"));
    await listen("floating", () => got.push("small"), { target: "small" });
    await listen("floating", () => got.push("layout"), { target: "layout" });
    await listen("other", () => got.push("other"));
    if (from === "layout") await emit("floating", "kf");
    else host.emitFrom(from, "floating", "kf");
    expect(got.sort()).toEqual([...heard].sort());
  });

  it("hands the handler the payload and the event record", async () => {
    const host = installFakeHost({ label: "layout" });
    const handler = vi.fn();
    await listen<number>("roomPendingCountChange", handler);
    host.emitFrom("small", "roomPendingCountChange", 3);
    expect(handler).toHaveBeenCalledWith(3, expect.objectContaining({ event: "roomPendingCountChange", payload: 3, windowLabel: "small" }));
  });

  it("stops delivering after unlisten, and once runs a single time", async () => {
    const host = installFakeHost({ label: "small" });
    const seen: unknown[] = [];
    const stop = await listen("a", (p) => seen.push(["a", p]));
    await once("b", (p) => seen.push(["b", p]));
    // Two deliveries before the once-subscription has been removed at the host.
    host.emitFrom("layout", "b", 1);
    host.emitFrom("layout", "b", 2);
    host.emitFrom("layout", "a", 1);
    await stop();
    host.emitFrom("layout", "a", 2);
    expect(seen).toEqual([
      ["b", 1],
      ["a", 1],
    ]);
    await host.idle();
    await vi.waitFor(() => expect(host.listenerCount("b")).toBe(0));
    expect(host.listenerCount("a")).toBe(0);
  });
});

describe("createWindow", () => {
  const options = { url: "/upgrade", title: "Kestrova助手-新版本升级", width: 500, height: 300, center: true };

  it("subscribes to the outcome before asking for the window, then reports it created", async () => {
    const host = installFakeHost({ label: "login" });
    const w = await createWindow("upgrade", options);
    const listens = host.calls.filter((c) => c.op === "event.listen").map((c) => c.args);
    expect(listens).toEqual([
      { event: "kestrova://created", target: "upgrade" },
      { event: "kestrova://error", target: "upgrade" },
    ]);
    expect(host.ops().slice(0, 3)).toEqual(["event.listen", "event.listen", "window.create"]);
    expect(host.calls[2].args).toEqual({ label: "upgrade", options });

    const created = vi.fn();
    const failed = vi.fn();
    w.once("created", created);
    w.once("error", failed);
    await host.idle();
    expect(created).toHaveBeenCalledTimes(1);
    expect(failed).not.toHaveBeenCalled();
    await vi.waitFor(() => expect(host.ops("event.unlisten")).toHaveLength(2));
    expect(host.windows.has("upgrade")).toBe(true);
  });

  it("reports a failed creation through the error handler with the host's text", async () => {
    const host = installFakeHost({ label: "login", createWindow: () => "window creation failed: no display" });
    const w = await createWindow("layout", { url: "/" });
    const created = vi.fn();
    const failed = vi.fn();
    w.once("created", created);
    w.once("error", failed);
    await host.idle();
    expect(failed).toHaveBeenCalledWith("window creation failed: no display");
    expect(created).not.toHaveBeenCalled();
    await expect(w.whenCreated()).rejects.toBe("window creation failed: no display");
  });

  it("still runs a handler attached after the outcome arrived", async () => {
    const host = installFakeHost({ label: "login" });
    const w = await createWindow("layout", { url: "/" });
    await host.idle();
    const created = vi.fn();
    w.once("created", created);
    await vi.waitFor(() => expect(created).toHaveBeenCalledTimes(1));
  });

  it("ignores a created event of another window", async () => {
    const host = installFakeHost({ label: "login", windows: ["small"] });
    const w = await createWindow("layout", { url: "/" });
    const created = vi.fn();
    w.once("created", created);
    host.emitFrom("small", "kestrova://created", null);
    expect(created).not.toHaveBeenCalled();
    await host.idle();
    expect(created).toHaveBeenCalledTimes(1);
  });

  it("rejects with the host's text and drops its subscriptions when the request is refused", async () => {
    const host = installFakeHost({ label: "login" });
    host.failNext("window.create", "invalid window option width");
    expect(await rejection(createWindow("layout", { url: "/" }))).toBe("invalid window option width");
    await vi.waitFor(() => expect(host.listenerCount("kestrova://created") + host.listenerCount("kestrova://error")).toBe(0));
  });
});

describe("websocket", () => {
  it("routes deliveries to the connection they belong to and sends text frames", async () => {
    const host = installFakeHost({ label: "layout" });
    const a: (WsMessage | WsReadError)[] = [];
    const b: (WsMessage | WsReadError)[] = [];
    const ca = await connectWebSocket("ws://127.0.0.1:8383", (m) => a.push(m));
    const cb = await connectWebSocket("ws://127.0.0.1:8383", (m) => b.push(m));
    expect(ca.id).not.toBe(cb.id);

    host.deliverWs(cb.id, { type: "Text", data: '{"type":"ping"}' });
    host.deliverWs(ca.id, { type: "Close", data: { code: 1000, reason: "" } });
    host.failWs(cb.id, "connection reset");
    expect(a).toEqual([{ type: "Close", data: { code: 1000, reason: "" } }]);
    expect(b).toEqual([{ type: "Text", data: '{"type":"ping"}' }, { error: "connection reset" }]);

    await cb.send('{"type":"pong"}');
    expect(host.sockets.get(cb.id)!.sent).toEqual(['{"type":"pong"}']);
    expect(host.calls.at(-1)).toEqual({
      op: "websocket.send",
      args: { id: cb.id, message: { type: "Text", data: '{"type":"pong"}' } },
    });
  });

  it("rejects a send on a connection the host no longer holds", async () => {
    const host = installFakeHost({ label: "layout" });
    const c = await connectWebSocket("ws://127.0.0.1:8383", () => undefined);
    host.sockets.delete(c.id);
    expect(typeof (await rejection(c.send("x")))).toBe("string");
  });

  it("keeps messages that arrive before the connect answer has been handled", async () => {
    // The host may push the first frame right behind its answer to connect.
    const host = installFakeHost({ label: "login" });
    const realInvoke = host.injected.invoke;
    const injected = {
      ...host.injected,
      invoke: async (op: string, args?: Record<string, unknown>) => {
        const answer = await realInvoke(op, args);
        if (op === "websocket.connect") host.deliverWs(answer as number, { type: "Text", data: "first" });
        return answer;
      },
    };
    window.__KESTROVA__ = injected;
    const got: unknown[] = [];
    const c = await connectWebSocket("ws://127.0.0.1:8383", (m) => got.push(m));
    host.deliverWs(c.id, { type: "Text", data: "second" });
    expect(got).toEqual([
      { type: "Text", data: "first" },
      { type: "Text", data: "second" },
    ]);
  });
});
