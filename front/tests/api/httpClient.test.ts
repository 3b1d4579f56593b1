import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { HttpRequest, HttpResponse } from "@/bridge";
import { installFakeHost, type CommandHandler, type FakeHost } from "@test-support/fakeHost";

type Api = typeof import("@/api/httpClient") & typeof import("@/api/httpError");

const BASE = "https://api.hotel.test";

interface Setup {
  login?: unknown;
  unprotect?: CommandHandler;
  respond?: (req: HttpRequest) => HttpResponse | Promise<HttpResponse>;
}

function answer(status: number, data: string): HttpResponse {
  return { status, headers: {}, data };
}

const ok = (body: unknown = { code: 200, message: "ok", data: null }) => answer(200, JSON.stringify(body));

// The client restores its header when the module loads, so every case loads a fresh copy after
// the fake host and the stored login are in place.
async function load(setup: Setup = {}): Promise<{ api: Api; host: FakeHost; requests: HttpRequest[] }> {
  localStorage.clear();
  if (setup.login !== undefined) {
    localStorage.setItem("userInfo", typeof setup.login === "string" ? setup.login : JSON.stringify(setup.login));
  }
  const requests: HttpRequest[] = [];
  const host = installFakeHost({
    label: "layout",
    commands: setup.unprotect ? { unprotect_token: setup.unprotect } : {},
    http: (req) => {
      requests.push(req);
      return (setup.respond ?? (() => ok()))(req);
    },
  });
  vi.resetModules();
  const api = { ...(await import("@/api/httpClient")), ...(await import("@/api/httpError")) };
  return { api, host, requests };
}

async function rejection(p: Promise<unknown>): Promise<unknown> {
  try {
    await p;
  } catch (reason) {
    return reason;
  }
  throw new Error("expected a rejection");
}

async function settle(): Promise<void> {
  for (let i = 0; i < 50; i++) await Promise.resolve();
}

beforeEach(() => {
  vi.stubEnv("VITE_API_BASE", BASE);
});

afterEach(() => {
  vi.unstubAllEnvs();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("requests as handed to the host", () => {
  it("sends a GET with its query, the defaults and no Content-Type", async () => {
    const { api, requests } = await load();
    await api.httpClient.get("/reception/remindList", { params: { page: 1, store_id: 7, time: [1, 2] } });
    expect(requests).toEqual([
      {
        method: "GET",
        url: `${BASE}/reception/remindList?page=1&store_id=7&time[]=1&time[]=2`,
        headers: { "User-Agent": navigator.userAgent },
        timeout: 5,
        responseType: "Text",
      },
    ]);
  });

  it.each<[string, Record<string, unknown> | undefined, string]>([
    ["every value absent gives a lone ?", { room_code: null, status: undefined }, "/p?"],
    ["no params gives no ?", undefined, "/p"],
  ])("%s", async (_case, params, path) => {
    const { api, requests } = await load();
    await api.httpClient.get("/p", params === undefined ? {} : { params });
    expect(requests[0].url).toBe(BASE + path);
  });

  it.each(["POST", "PUT"])("%s sends its fields as a JSON body with Content-Type", async (method) => {
    const { api, requests } = await load();
    await api.httpClient._request("/ali_oss_signature", method, {});
    expect(requests[0]).toMatchObject({
      method,
      url: `${BASE}/ali_oss_signature`,
      headers: { "Content-Type": "application/json", "User-Agent": navigator.userAgent },
      body: { type: "Json", payload: {} },
    });
  });

  it("lays per-request headers over the defaults without changing them", async () => {
    const { api, requests } = await load();
    await api.httpClient.get("/a", { headers: { "X-Extra": "1", "User-Agent": "other" } });
    await api.httpClient.get("/b");
    expect(requests[0].headers).toEqual({ "User-Agent": "other", "X-Extra": "1" });
    expect(requests[1].headers).toEqual({ "User-Agent": navigator.userAgent });
  });

  it("passes every other member of the options to the host unchanged, over the defaults", async () => {
    const { api, requests } = await load();
    await api.httpClient.get("/a", { params: { id: 1 }, timeout: 30, connectTimeout: 2, proxy: { all: "x" } });
    expect(requests[0]).toEqual({
      method: "GET",
      url: `${BASE}/a?id=1`,
      headers: { "User-Agent": navigator.userAgent },
      timeout: 30,
      connectTimeout: 2,
      proxy: { all: "x" },
      responseType: "Text",
    });
    expect(requests[0]).not.toHaveProperty("params");
    expect(requests[0]).not.toHaveProperty("baseURL");
  });

  it("sends a form's text fields as a form body without Content-Type", async () => {
    const { api, requests } = await load();
    const form = new FormData();
    form.append("name", "lobby");
    await api.httpClient.post("/f", form);
    expect(requests[0].body).toEqual({ type: "Form", payload: { name: "lobby" } });
    expect(requests[0].headers).not.toHaveProperty("Content-Type");
  });

  it("refuses a form holding a file with a clear error and sends nothing", async () => {
    const { api, requests } = await load();
    const form = new FormData();
    form.append("name", "lobby");
    form.append("img", new File(["png"], "lobby.png", { type: "image/png" }));
    const reason = await rejection(api.httpClient.post("/f", form));
    expect(reason).toBeInstanceOf(Error);
    expect(String((reason as Error).message)).toMatch(/"img" holds a file/);
    expect(reason).not.toBeInstanceOf(api.HttpError);
    await settle();
    expect(requests).toEqual([]);
  });

  it("writes the token after Bearer without a blank and ignores an empty one", async () => {
    const { api, requests } = await load();
    api.setAuthToken("t0k");
    api.setAuthToken("");
    api.setAuthToken(undefined);
    await api.httpClient.get("/x");
    expect(requests[0].headers?.Authorization).toBe("Bearert0k");
  });
});

describe("answers", () => {
  it("resolves with the whole envelope when code is the number 200, data null included", async () => {
    const envelope = { code: 200, message: "成功", data: null, extra: 1 };
    const { api } = await load({ respond: () => ok(envelope) });
    await expect(api.httpClient.get("/x")).resolves.toEqual(envelope);
  });

  it.each<[string, HttpResponse, number | string | undefined, string]>([
    ["status 401", answer(401, ""), 401, "登录失效"],
    ["status 429", answer(429, "slow down"), 429, "请求过于频繁，请稍后再试"],
    ["status 404 with an envelope that is not read", answer(404, '{"code":200,"message":"fine"}'), 404, "请求失败，未知错误"],
    ["status 500 with a text body", answer(500, "<html>oops</html>"), 500, "请求失败，未知错误"],
    ["code 200 written as text", ok({ code: "200", message: "失败了" }), "200", "失败了"],
    ["other code", ok({ code: 500, message: "房间不存在" }), 500, "房间不存在"],
    ["other code without message", ok({ code: 10001 }), 10001, ""],
    ["envelope without code", ok({ message: "?" }), undefined, "?"],
    ["empty success body", answer(200, ""), undefined, ""],
    ["login expired 40002", ok({ code: 40002, message: "token expired" }), 40002, "登录失效，请重新登录！"],
  ])("%s rejects with its HttpError", async (_case, response, code, message) => {
    const { api } = await load({ respond: () => response });
    const reason = await rejection(api.httpClient.get("/x"));
    expect(reason).toBeInstanceOf(api.HttpError);
    expect(reason).toMatchObject({ code, errMsg: message, message });
    expect(String(reason)).toBe("Error: " + message);
  });

  it("leaves the stored login alone for status 401", async () => {
    const login = JSON.stringify({ token: "" });
    const { api } = await load({ login, respond: () => answer(401, "") });
    await rejection(api.httpClient.get("/x"));
    expect(localStorage.getItem("userInfo")).toBe(login);
  });

  it("rejects a success whose body is not JSON with a plain error", async () => {
    const { api } = await load({ respond: () => answer(200, "<html>") });
    const reason = await rejection(api.httpClient.get("/x"));
    expect(reason).not.toBeInstanceOf(api.HttpError);
    expect((reason as Error).message).toMatch(/not valid JSON/);
  });

  it("passes a failed transfer on as the host's plain text", async () => {
    const { api } = await load({
      respond: () => {
        throw "error sending request: operation timed out";
      },
    });
    await expect(api.httpClient.post("/x", {})).rejects.toBe("error sending request: operation timed out");
  });

  it("on 40001 drops the stored login but keeps the header for later requests", async () => {
    let code = 40001;
    const { api, requests } = await load({
      login: { token: "sealed", store: { store_id: 1 } },
      unprotect: ({ value }) => (value === "sealed" ? "plain" : "wrong"),
      respond: () => ok({ code, message: "" }),
    });
    const reason = await rejection(api.httpClient.get("/x"));
    expect(reason).toMatchObject({ code: 40001, message: "登录失效，请重新登录！" });
    expect(localStorage.getItem("userInfo")).toBeNull();
    code = 200;
    await api.httpClient.get("/y");
    expect(requests.map((r) => r.headers?.Authorization)).toEqual(["Bearerplain", "Bearerplain"]);
  });
});

describe("restoring the token when the module loads", () => {
  function deferred<T>() {
    let resolve!: (value: T) => void;
    let reject!: (reason: unknown) => void;
    const promise = new Promise<T>((res, rej) => {
      resolve = res;
      reject = rej;
    });
    return { promise, resolve, reject };
  }

  it("holds a request until the restore has settled, then sends the restored header", async () => {
    const answer = deferred<string>();
    const { api, host, requests } = await load({
      login: { token: "c2VhbGVk", store: { store_id: 1 } },
      unprotect: () => answer.promise,
    });
    const pending = api.httpClient.get("/x");
    await settle();
    expect(host.ops()).toEqual(["command"]);
    expect(host.calls[0].args).toEqual({ name: "unprotect_token", args: { value: "c2VhbGVk" } });
    answer.resolve("plain-token");
    await pending;
    expect(requests[0].headers?.Authorization).toBe("Bearerplain-token");
  });

  it("keeps the token of a login made while the restore runs", async () => {
    const answer = deferred<string>();
    const { api, requests } = await load({ login: { token: "old" }, unprotect: () => answer.promise });
    await settle();
    api.setAuthToken("fresh");
    answer.resolve("stale");
    await api.httpClient.get("/x");
    expect(requests[0].headers?.Authorization).toBe("Bearerfresh");
  });

  it.each<[string, unknown, boolean]>([
    ["no login", undefined, false],
    ["login that is not JSON", "{oops", false],
    ["empty token", { token: "" }, false],
    ["token that is not text", { token: 12 }, false],
    ["token the host refuses", { token: "tampered" }, true],
  ])("%s: requests go without Authorization and nothing is printed", async (_case, login, asked) => {
    const log = vi.spyOn(console, "log");
    const error = vi.spyOn(console, "error");
    const warn = vi.spyOn(console, "warn");
    const { api, host, requests } = await load({
      login,
      unprotect: () => {
        throw "unprotect failed";
      },
    });
    await api.httpClient.get("/x");
    expect(requests[0].headers?.Authorization).toBeUndefined();
    expect(host.ops().includes("command")).toBe(asked);
    expect([...log.mock.calls, ...error.mock.calls, ...warn.mock.calls]).toEqual([]);
  });
});
