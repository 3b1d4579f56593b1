import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { installFakeHost } from "@test-support/fakeHost";
import { howlFor, resetHowls } from "./fakeHowl";

vi.mock("howler", () => import("./fakeHowl"));
const api = vi.hoisted(() => ({ getComplainList: vi.fn() }));
vi.mock("@/api/endpoints", () => api);

async function load(label = "layout", settings?: object) {
  if (settings) localStorage.setItem("SETTING_STORE", JSON.stringify(settings));
  installFakeHost({ label });
  const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
  vi.resetModules();
  resetHowls();
  const { complaintStore: store } = await import("@/store/complaint");
  const { socketHub: hub } = await import("@/socket");
  const { globalVar } = await import("@/utils/globalVar");
  return { store, hub, globalVar, warn };
}

const complaint = (id: number) => ({ id, room_code: "101", complain_no: `C${id}`, create_time: 1, is_handle: 0, complain_info: "", complain_voice: "" });
const prompts = () => howlFor("/beep/message.mp3").reduce((n, h) => n + h.plays, 0);

beforeEach(() => {
  localStorage.clear();
  api.getComplainList.mockReset();
});

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

it.each([
  // [window, settings, rows after two pushes, alerts]
  ["layout", undefined, [2, 1], 2],
  ["layout", { voice: false }, [2, 1], 0],
  ["login", undefined, [], 0],
  ["small", undefined, [], 0],
])("in window %s with settings %j pushes give rows %j and %i alerts", async (label, settings, ids, alerts) => {
  const { store, hub } = await load(label, settings);
  hub.emit("new_complain", { data: complaint(1) });
  hub.emit("new_complain", { data: complaint(2) });
  expect(store.complainList.map((c) => c.id)).toEqual(ids);
  expect(prompts()).toBe(alerts);
});

it.each([undefined, null, {}, { data: null }, { data: "x" }])("a push %j without a record changes nothing", async (payload) => {
  const { store, hub, warn } = await load();
  expect(() => hub.emit("new_complain", payload)).not.toThrow();
  expect(store.complainList).toEqual([]);
  expect(prompts()).toBe(0);
  expect(warn).toHaveBeenCalled();
});

it.each([
  // [extra, page size at load time, request sent]
  [undefined, 10, { page: 1, limit: 10, store_id: 9 }],
  [{}, 20, { page: 1, limit: 20, store_id: 9 }],
  [{ page: 3, limit: 5, is_handle: 2 }, 10, { page: 3, limit: 5, store_id: 9, is_handle: 2 }],
  ["abc", 10, { page: 1, limit: 10, store_id: 9 }],
])("loadComplainList(%j) with page size %i asks for %j", async (extra, rows, request) => {
  const { store, hub, globalVar } = await load();
  localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 9 }, store: { store_id: 7 } }));
  hub.emit("new_complain", { data: complaint(1) });
  globalVar.pageRows = rows;
  api.getComplainList.mockResolvedValue({ code: 200, message: "", data: { data: [complaint(5), complaint(6)], total: 42 } });
  await store.loadComplainList(extra as Record<string, unknown>);
  expect(api.getComplainList).toHaveBeenCalledWith(request);
  expect(store.paging).toBe(42);
  expect(store.complainList.map((c) => c.id)).toEqual([5, 6]);
  expect([store.loadedPage, store.loadedLimit]).toEqual([request.page, request.limit]);
});

it("a failed load rejects and keeps the list and the total", async () => {
  const { store, hub } = await load();
  api.getComplainList.mockResolvedValue({ data: { data: [complaint(5)], total: 1 } });
  await store.loadComplainList();
  hub.emit("new_complain", { data: complaint(6) });
  api.getComplainList.mockRejectedValue("Error: 服务器错误");
  await expect(store.loadComplainList({ page: 2 })).rejects.toBe("Error: 服务器错误");
  expect([store.paging, store.complainList.map((c) => c.id), store.loadedPage]).toEqual([1, [6, 5], 1]);
});

it("of two loads under way the newer one wins, even when the older is answered last", async () => {
  const { store } = await load();
  const answers: ((value: unknown) => void)[] = [];
  api.getComplainList.mockImplementation(() => new Promise((resolve) => answers.push(resolve)));
  const older = store.loadComplainList();
  const newer = store.loadComplainList({ is_handle: 2 });
  answers[1]({ data: { data: [complaint(7)], total: 1 } });
  await newer;
  answers[0]({ data: { data: [complaint(5), complaint(6)], total: 42 } });
  await older;
  expect(store.complainList.map((c) => c.id)).toEqual([7]);
  expect(store.paging).toBe(1);
});
