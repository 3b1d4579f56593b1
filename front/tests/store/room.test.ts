import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@test-support/fakeHost";
import { howlFor, resetHowls } from "./fakeHowl";

vi.mock("howler", () => import("./fakeHowl"));
const api = vi.hoisted(() => ({ getEventList: vi.fn() }));
vi.mock("@/api/endpoints", () => api);

type RoomModule = typeof import("@/store/room");

interface Page {
  room: RoomModule;
  store: RoomModule["roomEventStore"];
  setting: typeof import("@/store/setting");
  /** The page's socket hub, where the client hands on the service's pushes. */
  hub: typeof import("@/socket").socketHub;
  host: FakeHost;
  warn: ReturnType<typeof vi.spyOn>;
}

async function load(label = "layout", settings?: object): Promise<Page> {
  if (settings) localStorage.setItem("SETTING_STORE", JSON.stringify(settings));
  const host = installFakeHost({ label });
  const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
  vi.resetModules();
  resetHowls();
  const room = await import("@/store/room");
  const { socketHub: hub } = await import("@/socket");
  const setting = await import("@/store/setting");
  await settle();
  return { room, store: room.roomEventStore, setting, hub, host, warn };
}

async function settle(): Promise<void> {
  for (let i = 0; i < 50; i++) await Promise.resolve();
}

const event = (id: number, event_type: unknown) => ({ id, room_code: `${100 + id}`, created_at: 1, event_type, is_handle: 0 });
const push = (hub: Page["hub"], record: unknown) => hub.emit("new_room_events", { data: record });

/** Pending counts the page has told the other windows, in order. */
const emittedCounts = (host: FakeHost) =>
  host.calls.filter((c) => c.op === "event.emit" && c.args.event === "roomPendingCountChange").map((c) => c.args.payload);

const alertsStarted = () => howlFor("/beep/message.mp3").reduce((n, h) => n + h.plays, 0);

beforeEach(() => {
  localStorage.clear();
  api.getEventList.mockReset();
});

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

it("in the main window, pushes count, list newest first, sound and tell every window", async () => {
  const { store, hub, host } = await load();
  expect(emittedCounts(host)).toEqual([0]);
  for (const id of [1, 2, 3]) {
    push(hub, event(id, 3));
    await settle();
    expect(emittedCounts(host).at(-1)).toBe(id);
  }
  expect(store.unRead).toEqual([0, 0, 0, 3, 0, 0]);
  expect(store.allUnRead).toBe(3);
  expect(store.processingList.map((e) => e.id)).toEqual([3, 2, 1]);
  expect(alertsStarted()).toBe(3);
  expect(emittedCounts(host)).toEqual([0, 1, 2, 3]);

  store.hasRead(3);
  expect(store.allUnRead).toBe(0);
  expect(store.unRead).toEqual([0, 0, 0, 0, 0, 0]);
  await settle();
  expect(emittedCounts(host)).toEqual([0, 1, 2, 3, 0]);
});

it("with the voice setting off, pushes change the store but sound nothing", async () => {
  const { store, hub } = await load("layout", { voice: false });
  push(hub, event(1, 0));
  push(hub, event(2, 5));
  expect(store.allUnRead).toBe(2);
  expect(alertsStarted()).toBe(0);
});

it.each(["login", "small", "upgrade"])("in window %s nothing subscribes, emits or sounds", async (label) => {
  const { store, hub, host } = await load(label);
  expect(hub._listener.some((l) => l.type === "new_room_events")).toBe(false);
  push(hub, event(1, 3));
  await settle();
  expect(store.allUnRead).toBe(0);
  expect(store.processingList).toEqual([]);
  expect(alertsStarted()).toBe(0);
  expect(emittedCounts(host)).toEqual([]);
  // Called directly the store still counts, but only the main window sounds.
  store.onNewMessage({ data: event(2, 3) });
  expect(store.allUnRead).toBe(1);
  expect(alertsStarted()).toBe(0);
});

it.each([
  // [event_type as pushed, unread slots after]
  [3, [0, 0, 0, 1, 0, 0]],
  ["0", [1, 0, 0, 0, 0, 0]],
  [6, [0, 0, 0, 0, 0, 0]],
  [-1, [0, 0, 0, 0, 0, 0]],
  [1.5, [0, 0, 0, 0, 0, 0]],
  ["x", [0, 0, 0, 0, 0, 0]],
  [undefined, [0, 0, 0, 0, 0, 0]],
])("event_type %j raises unread slots to %j and always counts as pending", async (type, slots) => {
  const { store, hub } = await load();
  push(hub, event(1, type));
  expect(store.unRead).toEqual(slots);
  expect(store.allUnRead).toBe(1);
  expect(store.processingList).toHaveLength(1);
});

it.each([
  ["no data", undefined],
  ["null data", null],
  ["no record", {}],
  ["null record", { data: null }],
  ["text record", { data: "x" }],
  ["number record", { data: 7 }],
  ["list record", { data: [event(1, 3)] }],
])("a push with %s changes nothing and the next listener still runs", async (_case, payload) => {
  const { store, hub, host, warn } = await load();
  const after = vi.fn();
  hub.on("new_room_events", after);
  expect(() => hub.emit("new_room_events", payload)).not.toThrow();
  await settle();
  expect(after).toHaveBeenCalledTimes(1);
  expect([store.allUnRead, store.unRead, store.processingList]).toEqual([0, [0, 0, 0, 0, 0, 0], []]);
  expect(alertsStarted()).toBe(0);
  expect(emittedCounts(host)).toEqual([0]);
  expect(warn).toHaveBeenCalled();
});

it("loads the pending rows of the stored store, narrowed by the caller's fields", async () => {
  const { store, hub } = await load();
  localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 9 }, store: { store_id: 7 } }));
  push(hub, event(1, 2));
  const rows = [event(10, 0), event(11, 4)];
  api.getEventList.mockResolvedValue({ code: 200, message: "", data: rows });
  await store.loadProcessingList({ room_code: "101", is_handle: 1 });
  expect(api.getEventList).toHaveBeenCalledWith({ is_handle: 1, store_id: 9, room_code: "101" });
  expect(store.processingList).toEqual(rows);
  expect(store.allUnRead).toBe(2);

  localStorage.removeItem("userInfo");
  api.getEventList.mockResolvedValue({ code: 200, message: "", data: [] });
  await store.loadProcessingList();
  expect(api.getEventList).toHaveBeenLastCalledWith({ is_handle: 0, store_id: undefined });
  expect(store.allUnRead).toBe(0);
});

it("the count never goes negative nor above what is pending: a load clears the pushes it already counts", async () => {
  const { store, hub, host } = await load();
  for (const id of [1, 2, 3]) push(hub, event(id, 0));
  api.getEventList.mockResolvedValue({ code: 200, message: "", data: [event(1, 0), event(2, 0)] });
  await store.loadProcessingList();
  expect(store.unRead).toEqual([0, 0, 0, 0, 0, 0]);
  store.hasRead(0);
  expect(store.allUnRead).toBe(2);

  push(hub, event(4, 1));
  store.hasRead(1);
  store.hasRead(1);
  store.hasRead(9);
  expect(store.allUnRead).toBe(2);
  store.hasRead();
  expect(store.allUnRead).toBe(0);
  store.hasRead(0);
  expect(store.allUnRead).toBe(0);
  await settle();
  expect(emittedCounts(host).every((n) => typeof n === "number" && n >= 0)).toBe(true);
});

it("hasRead() clears every counter even while loaded rows are pending", async () => {
  const { store, hub } = await load();
  api.getEventList.mockResolvedValue({ code: 200, message: "", data: [event(1, 0)] });
  await store.loadProcessingList();
  push(hub, event(2, 3));
  push(hub, event(3, 5));
  store.hasRead(5);
  expect([store.allUnRead, store.unRead]).toEqual([2, [0, 0, 0, 1, 0, 0]]);
  store.hasRead();
  expect([store.allUnRead, store.unRead]).toEqual([0, [0, 0, 0, 0, 0, 0]]);
  expect(store.processingList).toHaveLength(3);
});

it("a failed load rejects with the error and keeps list and counters", async () => {
  const { store, hub } = await load();
  push(hub, event(1, 3));
  api.getEventList.mockRejectedValue("connection refused");
  await expect(store.loadProcessingList()).rejects.toBe("connection refused");
  expect([store.allUnRead, store.unRead, store.processingList.map((e) => e.id)]).toEqual([1, [0, 0, 0, 1, 0, 0], [1]]);
});

it("of two loads under way the newer one wins, whichever is answered last", async () => {
  const { store } = await load();
  const answers: ((value: unknown) => void)[] = [];
  api.getEventList.mockImplementation(() => new Promise((resolve) => answers.push(resolve)));
  const first = store.loadProcessingList();
  const second = store.loadProcessingList({ room_code: "102" });
  answers[1]({ data: [event(2, 0)] });
  await second;
  answers[0]({ data: [event(1, 0), event(3, 0)] });
  await first;
  expect(store.processingList.map((e) => e.id)).toEqual([2]);
  expect(store.allUnRead).toBe(1);

  // The older answer arriving first is overtaken by the newer one as usual.
  const third = store.loadProcessingList();
  const fourth = store.loadProcessingList({ room_code: "104" });
  answers[2]({ data: [event(5, 0), event(6, 0)] });
  await third;
  expect(store.processingList.map((e) => e.id)).toEqual([2]);
  answers[3]({ data: [event(4, 0)] });
  await fourth;
  expect(store.processingList.map((e) => e.id)).toEqual([4]);
  expect(store.allUnRead).toBe(1);
});

it("an event pushed while a load is under way stays in front when the answer does not hold it", async () => {
  const { store, hub } = await load();
  let answer: (value: unknown) => void = () => undefined;
  api.getEventList.mockImplementation(() => new Promise((resolve) => (answer = resolve)));

  // Pushed after the request went out: the answer (made before) lacks 3 and holds 2.
  const loading = store.loadProcessingList();
  push(hub, event(2, 3));
  push(hub, event(3, 0));
  push(hub, event(4, 5));
  store.hasRead(5);
  answer({ data: [event(2, 3), event(1, 1)] });
  await loading;
  expect(store.processingList.map((e) => e.id)).toEqual([4, 3, 2, 1]);
  expect(store.allUnRead).toBe(4);
  // 3 is still unread; 4 was read before the answer came; 2 is counted by the load.
  expect(store.unRead).toEqual([1, 0, 0, 0, 0, 0]);

  // A later load holds them all: nothing is kept twice, and nothing from before it is kept.
  api.getEventList.mockResolvedValue({ code: 200, message: "", data: [event(4, 5), event(3, 0), event(2, 3), event(1, 1)] });
  await store.loadProcessingList();
  expect(store.processingList.map((e) => e.id)).toEqual([4, 3, 2, 1]);
  api.getEventList.mockResolvedValue({ code: 200, message: "", data: [event(1, 1)] });
  await store.loadProcessingList();
  expect(store.processingList.map((e) => e.id)).toEqual([1]);
  expect([store.allUnRead, store.unRead]).toEqual([1, [0, 0, 0, 0, 0, 0]]);
});

it("of overlapping loads the newer keeps the pushes made while it was under way", async () => {
  const { store, hub } = await load();
  const answers: ((value: unknown) => void)[] = [];
  api.getEventList.mockImplementation(() => new Promise((resolve) => answers.push(resolve)));
  const first = store.loadProcessingList();
  push(hub, event(5, 0));
  const second = store.loadProcessingList({ room_code: "106" });
  push(hub, event(6, 4));
  answers[1]({ data: [event(7, 1)] });
  await second;
  answers[0]({ data: [event(1, 0), event(5, 0)] });
  await first;
  // The push before the newer load began is its answer's business; the one after is kept.
  expect(store.processingList.map((e) => e.id)).toEqual([6, 7]);
  expect([store.allUnRead, store.unRead]).toEqual([2, [0, 0, 0, 0, 1, 0]]);
});
