import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { Toast } from "@douyinfe/semi-ui";
import { runInAction } from "mobx";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { RoomEvent } from "@/api/types";
import { envelope, heldAnswers, installFakeService, type Route, type ServiceCall } from "@test-support/fakeService";
import PendingProcessing, { NETWORK_DOWN } from "@/pages/PendingProcessing";
import {
  cardLook,
  cardsOfPage,
  goodsText,
  lastCardPage,
  PENDING_TABS,
  shownCardPage,
  tabEvents,
} from "@/pages/PendingProcessing/eventCards";
import { socketClient, socketHub } from "@/socket";
import { roomEventStore } from "@/store/room";

const ev = (id: number, event_type: number, more: Partial<RoomEvent> = {}): RoomEvent => ({
  id,
  room_code: `0${300 + id}`,
  created_at: 1_700_000_000 + id,
  event_type,
  is_handle: 0,
  ...more,
});

describe("what the cards show", () => {
  it.each<[unknown, string, string, string]>([
    [0, "退房", "rgba(250,100,0,0.06)", "#F86601"],
    [1, "客房续住", "rgba(50,197,255,0.04)", "#31C5FE"],
    [2, "延时退房", "rgba(98,54,255,0.07)", "#6236FC"],
    [3, "客需服务", "rgba(0,168,112,0.1)", "#02A870"],
    [4, "叫醒超时", "rgba(250,100,0,0.06)", "#E22021"],
    [5, "呼叫打扫", "rgba(0,145,255,0.07)", "#0093FF"],
    [9, "", "rgba(0,145,255,0.07)", "#0093FF"],
    ["3", "", "rgba(0,145,255,0.07)", "#0093FF"],
    [undefined, "", "rgba(0,145,255,0.07)", "#0093FF"],
  ])("type %j: name %j, background %s, bar %s", (type, name, background, bar) => {
    expect(cardLook(type)).toEqual({ name, background, bar });
  });

  it.each<[unknown, string | undefined]>([
    ['{"goods_name":"矿泉水","goods_num":2}', "矿泉水x2"],
    ['{"goods_name":"牙刷","goods_num":"1"}', "牙刷x1"],
    [undefined, undefined],
    ["", undefined],
    ["矿泉水x2", undefined],
    ["null", undefined],
    ['{"goods_name":"毛巾"}', undefined],
    ['{"goods_num":3}', undefined],
    ['{"goods_name":{"a":1},"goods_num":1}', undefined],
  ])("connect_data %j gives goods %j", (data, goods) => expect(goodsText(data)).toBe(goods));

  it("filters a tab to its type in the store's order; the first tab holds every event", () => {
    const list = [ev(1, 3), ev(2, 0), ev(3, 3), ev(4, 9)];
    expect(PENDING_TABS.map((t) => [t.name, t.key])).toEqual([
      ["全部待处理", -1],
      ["客需服务", 3],
      ["延时退房", 2],
      ["客房续住", 1],
      ["叫醒超时", 4],
      ["呼叫打扫", 5],
      ["退房", 0],
    ]);
    expect(tabEvents(list, -1).map((e) => e.id)).toEqual([1, 2, 3, 4]);
    expect(tabEvents(list, 3).map((e) => e.id)).toEqual([1, 3]);
    expect(tabEvents(list, 5)).toEqual([]);
  });

  it.each<[number, number, number, number]>([
    // [events, page chosen, page shown, cards on it]
    [0, 1, 1, 0],
    [18, 1, 1, 18],
    [19, 1, 1, 18],
    [19, 2, 2, 1],
    [36, 2, 2, 18],
    [19, 3, 2, 1],
    [5, 2, 1, 5],
  ])("%i events with page %i chosen show page %i with %i cards", (count, chosen, shown, cards) => {
    const events = Array.from({ length: count }, (_, i) => i);
    expect(shownCardPage(count, chosen)).toBe(shown);
    expect(cardsOfPage(events, shown)).toHaveLength(cards);
    expect(lastCardPage(count)).toBe(Math.max(1, Math.ceil(count / 18)));
  });
});

// ---- the page against a fake service ----

/** The kit's modal takes one OK press per 100 ms; presses meant to reach the page wait longer. */
const KIT_DEBOUNCE_MS = 150;

let service: ReturnType<typeof installFakeService>;
/** The request fields of a call: its query parameters (GET). */
const fields = (call: ServiceCall) => Object.fromEntries(new URLSearchParams(call.query));

// Answers held back by a route until the test gives them.
const { later, answer } = heldAnswers();

let pending: RoomEvent[];

function serve(routes: Record<string, Route> = {}) {
  service = installFakeService({
    "GET /reception/eventList": (call) =>
      pending.filter((e) => fields(call).room_code === undefined || e.room_code === fields(call).room_code),
    "POST /reception/handleEvent": () => envelope(200, "受理成功"),
    ...routes,
  });
}

const listCalls = () => service.of("GET", "/reception/eventList");

function activePane(): HTMLElement {
  return document.querySelector(".semi-tabs-pane-active") as HTMLElement;
}

/** Room codes of the cards in the shown tab, in order. */
function cardRooms(): string[] {
  return [...activePane().querySelectorAll(".card_main .room_code")].map((n) => n.textContent ?? "");
}

function tabTitles(): { name: string; dot: boolean }[] {
  return [...document.querySelectorAll(".semi-tabs-tab")].map((t) => ({
    name: t.textContent ?? "",
    dot: t.querySelector(".semi-badge-dot") !== null,
  }));
}

async function chooseTab(name: string) {
  const tab = [...document.querySelectorAll(".semi-tabs-tab")].find((t) => t.textContent === name) as HTMLElement;
  fireEvent.click(tab);
  await waitFor(() => expect(document.querySelector(".semi-tabs-tab-active")?.textContent).toBe(name));
}

function dialog(): HTMLElement | null {
  return document.querySelector(".event_handle_dialog");
}

/** Whether the dialog is shown (jsdom never ends the kit's closing animation, so a closed
 *  dialog stays in the document, marked as animating out). */
function dialogShown(): boolean {
  const node = dialog();
  const hiding = ".semi-modal-content-animate-hide";
  return node !== null && node.closest(hiding) === null && node.querySelector(hiding) === null;
}

function clickCardButton(room: string, text: "拒绝" | "受理") {
  const card = [...activePane().querySelectorAll(".card_main")].find((c) => c.querySelector(".room_code")?.textContent === room);
  if (!card) throw new Error(`no card for ${room}`);
  fireEvent.click(within(card as HTMLElement).getByText(text));
}

function okButton(): HTMLElement {
  return within(dialog() as HTMLElement).getAllByRole("button").find((b) => ["确认受理", "发送给顾客"].includes(b.textContent ?? "")) as HTMLElement;
}

async function openPage(events: RoomEvent[]) {
  pending = events;
  const view = render(<PendingProcessing />);
  await waitFor(() => expect(listCalls()).toHaveLength(1));
  await waitFor(() => expect(roomEventStore.processingList).toHaveLength(events.length));
  return view;
}

beforeEach(() => {
  localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 1001 }, store: { store_id: 1001 } }));
  runInAction(() => {
    roomEventStore.processingList = [];
    roomEventStore.allUnRead = 0;
    roomEventStore.unRead = [0, 0, 0, 0, 0, 0];
  });
});

afterEach(() => {
  // A toast still on screen would close itself after the test environment is gone.
  Toast.destroyAll();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("the pending page", () => {
  it("loads the pending list on opening and shows the seven tabs, their dots and the cards", async () => {
    serve();
    await openPage([ev(1, 3, { connect_data: '{"goods_name":"矿泉水","goods_num":2}' }), ev(2, 0), ev(3, 7)]);
    expect(fields(listCalls()[0])).toEqual({ is_handle: "0", store_id: "1001" });
    expect(tabTitles()).toEqual([
      { name: "全部待处理", dot: true },
      { name: "客需服务", dot: true },
      { name: "延时退房", dot: false },
      { name: "客房续住", dot: false },
      { name: "叫醒超时", dot: false },
      { name: "呼叫打扫", dot: false },
      { name: "退房", dot: true },
    ]);
    expect(cardRooms()).toEqual(["0301", "0302", "0303"]);
    const cards = [...activePane().querySelectorAll(".card_main")] as HTMLElement[];
    expect(cards.map((c) => c.querySelector(".remind")?.textContent)).toEqual(["客需服务矿泉水x2", "退房", ""]);
    expect(cards[0].querySelector(".goods")?.textContent).toBe("矿泉水x2");
    expect(cards[0].style.background).toBe("rgba(0, 168, 112, 0.1)");
    expect((cards[2].querySelector(".card_l") as HTMLElement).style.background).toBe("rgb(0, 147, 255)");

    await chooseTab("退房");
    expect(cardRooms()).toEqual(["0302"]);
    await chooseTab("叫醒超时");
    expect(within(activePane()).getByText("暂无内容")).toBeInTheDocument();
    expect(activePane().querySelector("img")?.getAttribute("width")).toBe("370");
    expect(activePane().querySelector(".semi-page")).toBeNull();
  });

  it("shows a pushed event first in its tabs, and the tab gains its dot", async () => {
    serve();
    await openPage([ev(1, 0)]);
    const pushed = ev(9, 3, { connect_data: "not json" });
    act(() => roomEventStore.onNewMessage({ data: pushed }));
    pending = [pushed, ...pending]; // the service has it too when the tab change reloads
    expect(cardRooms()).toEqual(["0309", "0301"]);
    expect(tabTitles()[1]).toEqual({ name: "客需服务", dot: true });
    await chooseTab("客需服务");
    expect(cardRooms()).toEqual(["0309"]);
    // A broken connect_data shows the card without goods.
    expect(activePane().querySelector(".remind")?.textContent).toBe("客需服务");
  });

  it("pages 18 cards; a tab that shrinks below its page shows its last page, and the pager says so", async () => {
    serve();
    const many = Array.from({ length: 19 }, (_, i) => ev(i + 1, 5));
    await openPage(many);
    const pager = () =>
      [...activePane().querySelectorAll(".semi-page-item")].map((n) => n.textContent).filter((t) => /^\d+$/.test(t ?? ""));
    expect(pager()).toEqual(["1", "2"]);
    expect(cardRooms()).toHaveLength(18);
    fireEvent.click(within(activePane()).getByText("2"));
    expect(cardRooms()).toEqual(["0319"]);
    expect(activePane().querySelector(".semi-page-item-active")?.textContent).toBe("2");

    act(() => {
      runInAction(() => {
        roomEventStore.processingList = many.slice(0, 5);
      });
    });
    expect(cardRooms()).toEqual(["0301", "0302", "0303", "0304", "0305"]);
    expect(activePane().querySelector(".semi-page-item-active")?.textContent).toBe("1");
  });

  it("marks the tab read on 受理 before the dialog opens, and keeps the mark when cancelled", async () => {
    serve();
    await openPage([]);
    await chooseTab("客需服务");
    await waitFor(() => expect(listCalls()).toHaveLength(2));
    const pushed = [ev(1, 3), ev(2, 3), ev(3, 0)];
    act(() => pushed.forEach((e) => roomEventStore.onNewMessage({ data: e })));
    pending = [...pushed].reverse();
    expect(roomEventStore.allUnRead).toBe(3);
    clickCardButton("0301", "受理");
    expect(roomEventStore.unRead).toEqual([1, 0, 0, 0, 0, 0]);
    expect(roomEventStore.allUnRead).toBe(1);
    await waitFor(() => expect(dialog()).not.toBeNull());
    expect(within(dialog() as HTMLElement).getByText("确认受理?")).toBeInTheDocument();
    expect(within(dialog() as HTMLElement).getAllByText("客需服务").length).toBeGreaterThan(0);
    fireEvent.click(within(dialog() as HTMLElement).getByText("取消"));
    await waitFor(() => expect(dialogShown()).toBe(false));
    expect(service.of("POST", "/reception/handleEvent")).toEqual([]);
    expect(roomEventStore.allUnRead).toBe(1);

    // The other tab reloads (3 pending, nothing pushed since); 拒绝 there marks every type read.
    await chooseTab("全部待处理");
    await waitFor(() => expect(roomEventStore.allUnRead).toBe(3));
    clickCardButton("0303", "拒绝");
    expect(roomEventStore.allUnRead).toBe(0);
    expect(roomEventStore.unRead).toEqual([0, 0, 0, 0, 0, 0]);
  });

  it("accepting sends id and result 1, reloads the whole list, closes and shows the service's message", async () => {
    serve();
    const success = vi.spyOn(Toast, "success");
    await openPage([ev(1, 3), ev(2, 0)]);
    const input = screen.getByPlaceholderText("请输入房间号查询");
    fireEvent.change(input, { target: { value: "0301" } });
    clickCardButton("0301", "受理");
    await waitFor(() => expect(dialog()).not.toBeNull());
    pending = [ev(2, 0)];
    fireEvent.click(okButton());
    await waitFor(() => expect(success).toHaveBeenCalledWith("受理成功"));
    await waitFor(() => expect(dialogShown()).toBe(false));
    expect(service.of("POST", "/reception/handleEvent").map((c) => c.body)).toEqual([{ id: 1, result: 1 }]);
    // The reload is the whole pending list: the room typed in the field is not applied.
    await waitFor(() => expect(listCalls()).toHaveLength(2));
    expect(fields(listCalls()[1])).toEqual({ is_handle: "0", store_id: "1001" });
    await waitFor(() => expect(cardRooms()).toEqual(["0302"]));
  });

  it("refusing needs a reason: blanks only warn and send nothing; the reason goes as typed", async () => {
    serve({ "POST /reception/handleEvent": () => envelope(200, "已拒绝受理") });
    const warning = vi.spyOn(Toast, "warning");
    await openPage([ev(1, 1)]);
    clickCardButton("0301", "拒绝");
    await waitFor(() => expect(dialog()).not.toBeNull());
    expect(within(dialog() as HTMLElement).getByText("拒绝受理")).toBeInTheDocument();
    const area = within(dialog() as HTMLElement).getByPlaceholderText("请输入拒绝受理原因") as HTMLTextAreaElement;
    expect(area.maxLength).toBe(10);
    fireEvent.change(area, { target: { value: "   " } });
    fireEvent.click(okButton());
    expect(warning).toHaveBeenCalledWith("请输入拒绝受理原因");
    await new Promise((r) => setTimeout(r, KIT_DEBOUNCE_MS));
    expect(service.of("POST", "/reception/handleEvent")).toEqual([]);

    fireEvent.change(area, { target: { value: " 房间已满 " } });
    fireEvent.click(okButton());
    await waitFor(() => expect(service.of("POST", "/reception/handleEvent")).toHaveLength(1));
    expect(service.of("POST", "/reception/handleEvent")[0].body).toEqual({ id: 1, result: 0, reason: " 房间已满 " });
  });

  it("sends once while the answer is awaited; a failure shows its message and keeps the dialog and its text", async () => {
    serve({ "POST /reception/handleEvent": () => later("handle") });
    const error = vi.spyOn(Toast, "error");
    await openPage([ev(1, 4)]);
    clickCardButton("0301", "拒绝");
    await waitFor(() => expect(dialog()).not.toBeNull());
    const area = within(dialog() as HTMLElement).getByPlaceholderText("请输入拒绝受理原因");
    fireEvent.change(area, { target: { value: "无人应答" } });
    fireEvent.click(okButton());
    await waitFor(() => expect(service.of("POST", "/reception/handleEvent")).toHaveLength(1));
    await new Promise((r) => setTimeout(r, KIT_DEBOUNCE_MS));
    fireEvent.click(okButton());
    await new Promise((r) => setTimeout(r, 50));
    expect(service.of("POST", "/reception/handleEvent")).toHaveLength(1);
    expect(okButton().className).toContain("semi-button-loading");

    await act(async () => answer("handle", envelope(50010, "事件服务忙")));
    await waitFor(() => expect(error).toHaveBeenCalledWith({ content: "事件服务忙", duration: 2 }));
    expect(dialogShown()).toBe(true);
    expect((area as HTMLTextAreaElement).value).toBe("无人应答");
    // Once unlocked (at least a second after the press), the same dialog sends again.
    await waitFor(() => expect(okButton().className).not.toContain("semi-button-loading"), { timeout: 3000 });
    fireEvent.click(okButton());
    await waitFor(() => expect(service.of("POST", "/reception/handleEvent")).toHaveLength(2));
  });

  it("shows a late check-out's payment, never the record fetched for another event", async () => {
    serve({ "GET /reception/paidInfo": (call) => later(fields(call).order_id) });
    await openPage([ev(1, 2, { connect_id: "A-1" }), ev(2, 2, { connect_id: "B-2" })]);
    const panel = () => [...(dialog()?.querySelectorAll(".late_check_out span") ?? [])].map((s) => s.textContent);
    const dashes = ["房间号：----------", "延时时长：-------", "付款方式： ----------", "支付方式：-------", "支付金额：-------"];

    clickCardButton("0301", "受理");
    await waitFor(() => expect(panel()).toEqual(dashes));
    fireEvent.click(within(dialog() as HTMLElement).getByText("取消"));
    clickCardButton("0302", "受理");
    await waitFor(() => expect(service.of("GET", "/reception/paidInfo")).toHaveLength(2));
    expect(service.of("GET", "/reception/paidInfo").map(fields)).toEqual([{ order_id: "A-1" }, { order_id: "B-2" }]);

    // The first event's record arrives late: the second event's panel keeps its dashes.
    await act(async () => answer("A-1", { room_code: "0301", stay_unit: "hour", stay_num: 3, paid_fee: "90.00", payment_plat: 0 }));
    expect(panel()).toEqual(dashes);
    await act(async () => answer("B-2", { room_code: "0302", stay_unit: "day", stay_num: 2, payment_plat: 1, payment_type: 0 }));
    await waitFor(() =>
      expect(panel()).toEqual(["房间号：0302", "延时时长：2 天", "付款方式： ----------", "支付方式：微信支付", "支付金额：-------"]),
    );
  });

  it("searches on Enter and on leaving the field; the clear button alone loads nothing; a tab change drops the search", async () => {
    serve();
    await openPage([ev(1, 0), ev(2, 3)]);
    const input = screen.getByPlaceholderText("请输入房间号查询");
    fireEvent.focus(input);
    fireEvent.change(input, { target: { value: "0302" } });
    fireEvent.keyPress(input, { key: "Enter", code: "Enter", charCode: 13 });
    await waitFor(() => expect(listCalls()).toHaveLength(2));
    expect(fields(listCalls()[1])).toEqual({ is_handle: "0", store_id: "1001", room_code: "0302" });
    await waitFor(() => expect(cardRooms()).toEqual(["0302"]));

    fireEvent.blur(input);
    await waitFor(() => expect(listCalls()).toHaveLength(3));
    expect(fields(listCalls()[2]).room_code).toBe("0302");

    // The clear button empties the field on a press, which also takes the focus away.
    fireEvent.focus(input);
    const clear = await waitFor(() => document.querySelector(".semi-input-clearbtn") ?? Promise.reject(new Error("no clear button")));
    fireEvent.mouseDown(clear);
    fireEvent.blur(input);
    await new Promise((r) => setTimeout(r, 30));
    expect((input as HTMLInputElement).value).toBe("");
    expect(listCalls()).toHaveLength(3);

    fireEvent.keyPress(input, { key: "Enter", code: "Enter", charCode: 13 });
    await waitFor(() => expect(listCalls()).toHaveLength(4));
    expect(fields(listCalls()[3])).toEqual({ is_handle: "0", store_id: "1001" });

    fireEvent.change(input, { target: { value: "0301" } });
    await chooseTab("退房");
    await waitFor(() => expect(listCalls()).toHaveLength(5));
    expect(fields(listCalls()[4])).toEqual({ is_handle: "0", store_id: "1001" });
    expect((input as HTMLInputElement).value).toBe("0301");
  });

  it("of overlapping loads the newest wins: a slow search answered after a tab change is dropped", async () => {
    let holdSearch = false;
    serve({
      "GET /reception/eventList": (call) =>
        holdSearch && fields(call).room_code !== undefined
          ? later("search")
          : pending,
    });
    await openPage([ev(1, 0), ev(2, 3)]);
    holdSearch = true;
    const input = screen.getByPlaceholderText("请输入房间号查询");
    fireEvent.change(input, { target: { value: "0302" } });
    fireEvent.keyPress(input, { key: "Enter", code: "Enter", charCode: 13 });
    await waitFor(() => expect(listCalls()).toHaveLength(2));
    await chooseTab("客需服务");
    await waitFor(() => expect(listCalls()).toHaveLength(3));
    await chooseTab("全部待处理");
    await waitFor(() => expect(listCalls()).toHaveLength(4));
    await act(async () => answer("search", [ev(2, 3)]));
    expect(cardRooms()).toEqual(["0301", "0302"]);
    expect(roomEventStore.allUnRead).toBe(2);
  });

  it("reloads when the channel opens (showing a failure) and warns for 10 s when it closes", async () => {
    let fail = false;
    serve({
      "GET /reception/eventList": () => (fail ? envelope(50010, "服务暂不可用") : pending),
    });
    const error = vi.spyOn(Toast, "error");
    await openPage([ev(1, 0)]);
    expect(error).not.toHaveBeenCalled();

    pending = [ev(1, 0), ev(2, 5)];
    act(() => socketHub.emit("onopen"));
    await waitFor(() => expect(cardRooms()).toEqual(["0301", "0302"]));

    fail = true;
    act(() => socketHub.emit("onopen"));
    await waitFor(() => expect(error).toHaveBeenCalledWith({ content: "服务暂不可用", duration: 2 }));
    expect(cardRooms()).toEqual(["0301", "0302"]);

    act(() => socketHub.emit("onclose"));
    expect(error).toHaveBeenLastCalledWith({ content: NETWORK_DOWN, duration: 10 });
    expect(NETWORK_DOWN).toBe("网络不可用,请检查你的网络设置");
  });

  it("shows nothing when the load on opening or on a tab change fails", async () => {
    serve({ "GET /reception/eventList": () => envelope(50010, "服务暂不可用") });
    const error = vi.spyOn(Toast, "error");
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    pending = [];
    render(<PendingProcessing />);
    await waitFor(() => expect(logged).toHaveBeenCalled());
    await chooseTab("退房");
    await waitFor(() => expect(listCalls()).toHaveLength(2));
    await new Promise((r) => setTimeout(r, 20));
    expect(error).not.toHaveBeenCalled();
    expect(within(activePane()).getByText("暂无内容")).toBeInTheDocument();
  });
});

describe("the pending page on a channel already open or lost", () => {
  afterEach(() => {
    socketClient.status = undefined;
  });

  it("loads once when it opens on an open channel, and shows no failure of that load", async () => {
    socketClient.status = "open";
    serve({ "GET /reception/eventList": () => envelope(50010, "服务暂不可用") });
    const error = vi.spyOn(Toast, "error");
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    render(<PendingProcessing />);
    await waitFor(() => expect(listCalls()).toHaveLength(1));
    await new Promise((r) => setTimeout(r, 100));
    expect(listCalls()).toHaveLength(1);
    expect(error).not.toHaveBeenCalled();
    // A later opening reloads and shows its failure.
    act(() => socketHub.emit("onopen"));
    await waitFor(() => expect(error).toHaveBeenCalledWith({ content: "服务暂不可用", duration: 2 }));
  });

  it("warns at once when it opens on a lost channel", async () => {
    socketClient.status = "closed";
    serve();
    pending = [];
    const error = vi.spyOn(Toast, "error");
    render(<PendingProcessing />);
    expect(error).toHaveBeenCalledWith({ content: NETWORK_DOWN, duration: 10 });
    await waitFor(() => expect(listCalls()).toHaveLength(1));
  });
});
