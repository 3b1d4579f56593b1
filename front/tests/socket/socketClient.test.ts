import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost, type FakeHostOptions } from "@test-support/fakeHost";

type SocketModule = typeof import("@/socket");

const ADDRESS = "ws://channel.hotel.test:8383";

interface Loaded {
  socket: SocketModule;
  host: FakeHost;
  log: ReturnType<typeof vi.spyOn>;
  error: ReturnType<typeof vi.spyOn>;
}

// Each case gets a fresh page: the client registers its one-time "ws_bind" listener when the
// module loads.
async function load(options: FakeHostOptions = {}, login?: unknown): Promise<Loaded> {
  localStorage.clear();
  if (login !== undefined) localStorage.setItem("userInfo", JSON.stringify(login));
  vi.stubEnv("VITE_WS_HOST", "channel.hotel.test");
  const host = installFakeHost({ label: "layout", ...options });
  const log = vi.spyOn(console, "log").mockImplementation(() => undefined);
  const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
  vi.resetModules();
  const socket = await import("@/socket");
  await settle();
  return { socket, host, log, error };
}

/** Lets the fake host's answers (promise chains, no timers) arrive. */
async function settle(): Promise<void> {
  for (let i = 0; i < 100; i++) await Promise.resolve();
}

async function advance(ms: number): Promise<void> {
  await vi.advanceTimersByTimeAsync(ms);
  await settle();
}

function sent(host: FakeHost): string[] {
  return [...host.sockets.values()].flatMap((s) => s.sent);
}

function lastSocketId(host: FakeHost): number {
  return Math.max(...host.sockets.keys());
}

const LOGIN = { token: "x", user_info: { store_id: 9, store_name: "A" }, store: { store_id: 7 } };
const BIND = '{"type":"reception_login","data":{"store_id":7}}';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllEnvs();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("opening", () => {
  it("makes one attempt for two connects, binds with the store's id and announces the opening", async () => {
    const { socket, host, log } = await load({}, LOGIN);
    const opened = vi.fn();
    socket.socketClient.onMessage("onopen", opened);
    socket.socketClient.connect();
    socket.socketClient.connect();
    await settle();
    expect(host.calls.filter((c) => c.op === "websocket.connect").map((c) => c.args.url)).toEqual([ADDRESS]);
    expect(sent(host)).toEqual([BIND]);
    expect(opened).toHaveBeenCalledTimes(1);
    expect(opened).toHaveBeenCalledWith(undefined);
    expect(log).toHaveBeenCalledWith("ws 连接成功!");
  });

  it("pings every 10 seconds with one timer, restarted by a second opening", async () => {
    const { socket, host } = await load();
    socket.socketClient.connect();
    await settle();
    await advance(9_999);
    expect(sent(host)).toEqual([]);
    await advance(1);
    expect(sent(host)).toEqual(['{"type":"ping"}']);
    await advance(5_000);
    socket.socketClient._onopen();
    await advance(9_999);
    expect(sent(host)).toHaveLength(1);
    await advance(1);
    await advance(20_000);
    expect(sent(host)).toEqual(Array(4).fill('{"type":"ping"}'));
  });

  it("sends nothing, and reports nothing, while not connected", async () => {
    const { socket, host } = await load();
    await expect(socket.socketClient.sendMessage({ type: "ping" })).resolves.toBeUndefined();
    expect(host.ops("websocket")).toEqual([]);
  });
});

describe("incoming frames", () => {
  async function opened() {
    const loaded = await load();
    loaded.socket.socketClient.connect();
    await settle();
    return { ...loaded, id: lastSocketId(loaded.host) };
  }

  it("answers a service ping with a pong that never reaches the hub", async () => {
    const { socket, host, id } = await opened();
    const pings = vi.fn();
    socket.socketHub.on("ping", pings);
    host.deliverWs(id, { type: "Text", data: '{"type":"ping","data":{"t":1}}' });
    await settle();
    expect(sent(host)).toEqual(['{"type":"pong"}']);
    expect(pings).not.toHaveBeenCalled();
  });

  it("hands pushed messages to their listeners with the frame's data", async () => {
    const { socket, host, id } = await opened();
    const events = vi.fn();
    const complaints = vi.fn();
    socket.socketClient.onMessage("new_room_events", events);
    socket.socketClient.onMessage("new_complain", complaints);
    const data = { data: { id: 5, room_code: "1203", event_type: 1 } };
    host.deliverWs(id, { type: "Text", data: JSON.stringify({ type: "new_room_events", data }) });
    expect(events).toHaveBeenCalledWith(data);
    expect(complaints).not.toHaveBeenCalled();
  });

  it.each(["not json", "42", "null", '"text"', '{"data":{"x":1}}'])(
    "drops the frame %j and handles the next one",
    async (frame) => {
      const { socket, host, id } = await opened();
      const events = vi.fn();
      socket.socketClient.onMessage("new_complain", events);
      host.deliverWs(id, { type: "Text", data: frame });
      host.deliverWs(id, { type: "Text", data: '{"type":"new_complain","data":{"n":1}}' });
      expect(events.mock.calls).toEqual([[{ n: 1 }]]);
      expect(socket.socketClient._connected).toBe(true);
    },
  );

  it("ignores the plug-in's own messages and read errors", async () => {
    const { socket, host, id } = await opened();
    const any = vi.fn();
    socket.socketClient.onMessage("onclose", any);
    host.deliverWs(id, { type: "Binary", data: [1, 2] });
    host.deliverWs(id, { type: "Ping", data: [] });
    host.failWs(id, "connection reset");
    await advance(10_000);
    expect(any).not.toHaveBeenCalled();
    expect(host.ops("websocket.connect")).toHaveLength(1);
  });
});

describe("losing the connection", () => {
  it("on Close announces the loss, stops pinging and tries again after 10 seconds", async () => {
    // The second attempt hangs until released, so a ping left running would reach the old socket.
    let release!: () => void;
    const hanging = new Promise<void>((resolve) => (release = resolve));
    let attempts = 0;
    const { socket, host, log } = await load({ websocket: { connect: () => (++attempts === 2 ? hanging : undefined) } }, LOGIN);
    const closed = vi.fn();
    const opened = vi.fn();
    socket.socketClient.onMessage("onclose", closed);
    socket.socketClient.onMessage("onopen", opened);
    socket.socketClient.connect();
    await settle();
    await advance(5_000);
    host.deliverWs(lastSocketId(host), { type: "Close", data: { code: 1000, reason: "" } });
    expect(log).toHaveBeenCalledWith("ws 断开!");
    expect(closed).toHaveBeenCalledTimes(1);
    await advance(9_999);
    expect(host.ops("websocket.connect")).toHaveLength(1);
    await advance(1);
    expect(log).toHaveBeenCalledWith("重新连接...");
    expect(host.ops("websocket.connect")).toHaveLength(2);
    await advance(20_000);
    release();
    await settle();
    expect(opened).toHaveBeenCalledTimes(2);
    // The new connection is bound again; nothing more went out on the old one after the loss.
    expect(host.sockets.get(1)?.sent).toEqual([BIND]);
    expect(host.sockets.get(2)?.sent).toEqual([BIND]);
  });

  it("retries an unreachable service every 10 seconds, one loss notice per attempt", async () => {
    const { socket, host, error } = await load({
      websocket: {
        connect: () => {
          throw "IO error: Connection refused (os error 111)";
        },
      },
    });
    const closed = vi.fn();
    socket.socketClient.onMessage("onclose", closed);
    socket.socketClient.connect();
    await settle();
    expect(closed).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith("ws 错误");
    for (let attempt = 2; attempt <= 6; attempt++) {
      await advance(10_000);
      expect(host.ops("websocket.connect")).toHaveLength(attempt);
      expect(closed).toHaveBeenCalledTimes(attempt);
    }
    expect(error).toHaveBeenCalledTimes(6);
  });

  it("treats a ping the plug-in cannot send as a loss", async () => {
    let broken = false;
    const { socket, host, error } = await load({
      websocket: {
        send: () => {
          if (broken) throw "connection closed";
        },
      },
    });
    const closed = vi.fn();
    socket.socketClient.onMessage("onclose", closed);
    socket.socketClient.connect();
    await settle();
    broken = true;
    await advance(10_000);
    expect(error).toHaveBeenCalledWith("ws 错误");
    expect(closed).toHaveBeenCalledTimes(1);
    expect(socket.socketClient._connected).toBe(false);
    broken = false;
    await advance(10_000);
    expect(host.ops("websocket.connect")).toHaveLength(2);
    expect(socket.socketClient._connected).toBe(true);
    // Only the new connection pings from now on.
    await advance(10_000);
    expect(host.sockets.get(1)?.sent).toEqual([]);
    expect(host.sockets.get(2)?.sent).toEqual(['{"type":"ping"}']);
  });
});

describe("binding after a login", () => {
  it("binds once however often ws_bind arrives", async () => {
    const { socket, host } = await load();
    socket.socketClient.connect();
    await settle();
    localStorage.setItem("userInfo", JSON.stringify(LOGIN));
    host.emitFrom("login", "ws_bind");
    await settle();
    host.emitFrom("login", "ws_bind");
    await settle();
    expect(sent(host)).toEqual([BIND]);
  });

  // The login page emits "ws_bind" right after writing the login data; a window whose channel is
  // then still connecting (its first attempt, or a new one after a loss) binds at the opening.
  it.each([
    ["the first attempt", false],
    ["the attempt after a loss", true],
  ])("waits for the opening when it arrives during %s", async (_case, lostBefore) => {
    const releases: (() => void)[] = [];
    const { socket, host, error } = await load({
      websocket: {
        connect: () => {
          if (!lostBefore || host.sockets.size > 0) return new Promise<void>((resolve) => releases.push(resolve));
        },
      },
    });
    const closed = vi.fn();
    socket.socketClient.onMessage("onclose", closed);
    socket.socketClient.connect();
    await settle();
    if (lostBefore) {
      host.deliverWs(1, { type: "Close", data: { code: 1006, reason: "" } });
      await advance(10_000);
      closed.mockClear();
    }
    expect(releases).toHaveLength(1);

    localStorage.setItem("userInfo", JSON.stringify(LOGIN));
    host.emitFrom("login", "ws_bind");
    await advance(10_000);
    expect(error).not.toHaveBeenCalled();
    expect(closed).not.toHaveBeenCalled();
    expect(host.ops("websocket.send")).toEqual([]);
    expect(host.ops("websocket.connect")).toHaveLength(lostBefore ? 2 : 1);

    releases[0]();
    await settle();
    expect(host.sockets.get(lostBefore ? 2 : 1)?.sent).toEqual([BIND]);
    expect(sent(host)).toEqual([BIND]);
    // The opening's bind is the only one: the listener is used up.
    expect(host.listenerCount("ws_bind")).toBe(0);
  });

  it("without login data sends nothing and uses the listener up", async () => {
    const { socket, host } = await load();
    socket.socketClient.connect();
    await settle();
    expect(host.listenerCount("ws_bind")).toBe(1);
    host.emitFrom("login", "ws_bind");
    await settle();
    expect(host.listenerCount("ws_bind")).toBe(0);
    localStorage.setItem("userInfo", JSON.stringify(LOGIN));
    host.emitFrom("login", "ws_bind");
    await settle();
    expect(sent(host)).toEqual([]);
  });

  it.each<[string, string | null]>([
    ["no login", null],
    ["login that is not JSON", "{"],
    ["login without store", JSON.stringify({ token: "x", user_info: { store_id: 9 } })],
  ])("%s: opening sends no bind and the connection stays", async (_case, stored) => {
    const { socket, host } = await load();
    if (stored !== null) localStorage.setItem("userInfo", stored);
    socket.socketClient.connect();
    await settle();
    expect(sent(host)).toEqual([]);
    expect(socket.socketClient._connected).toBe(true);
  });

  it("keeps the store id as stored, text included", async () => {
    const { socket, host } = await load({}, { store: { store_id: "S-7" }, user_info: { store_id: 9 } });
    socket.socketClient.connect();
    await settle();
    expect(sent(host)).toEqual(['{"type":"reception_login","data":{"store_id":"S-7"}}']);
  });
});
