// What a visit to a page of the main window leaves on the script heap, measured in Node (jsdom,
// the fake host and service of the front's tests) where the heap can be read exactly. Run by
// bench/page_heap.sh; see there for the knobs and for reading the snapshots.
//
// Each page on its own: mounted in a router, drawn (its rows in), unmounted, HEAP_VISITS times
// after HEAP_WARMUP visits; then the pages in turn inside the real Layout, reached as staff reach
// them (the sidebar, "设置", a link for the reminder's sub-pages). After every HEAP_BLOCK visits:
// everything the visits started has run out, the collector has run, heapUsed is read.
// With HEAP_PUSHES=N the Layout is visited once more while N room events a visit are pushed: each
// reaches the room-event store as a push and stays pending at the service, so the pending list
// grows through the run as on a busy day; what that list itself holds is part of the figure.
import { writeHeapSnapshot } from "node:v8";
import { act, cleanup, fireEvent, render, waitFor } from "@testing-library/react";
import { createMemoryRouter, MemoryRouter, Route, RouterProvider, Routes } from "react-router-dom";
import { describe, expect, it } from "vitest";
import { installFakeService } from "@test-support/fakeService";
import { MAIN_WINDOW_PAGES, PAGE_SERVICE, type MainWindowPage } from "@test-support/mainWindowPages";
import Layout from "@/pages/Layout";
import { roomEventStore } from "@/store/room";

const VISITS = Number(process.env.HEAP_VISITS ?? 270);
const BLOCK = Number(process.env.HEAP_BLOCK ?? 90);
const WARMUP = Number(process.env.HEAP_WARMUP ?? 40);
const ONLY = process.env.HEAP_PAGES?.split(",");
const SNAPSHOTS = process.env.HEAP_SNAPSHOTS;
const PUSHES = Number(process.env.HEAP_PUSHES ?? 0);

const gc = (globalThis as unknown as { gc: () => void }).gc;
const pause = (ms: number) => act(() => new Promise<void>((resolve) => setTimeout(resolve, ms)));

// Plain stand-ins, not spies: a spy keeps every call it sees.
console.warn = () => undefined;
HTMLMediaElement.prototype.load = () => undefined;
HTMLMediaElement.prototype.pause = () => undefined;

// Media-query listeners live on the query lists, outside the window's own listeners: counted here.
const mediaListeners = new Set<unknown>();
window.matchMedia = (query: string) =>
  ({
    matches: false,
    media: query,
    onchange: null,
    addListener: (fn: unknown) => mediaListeners.add(fn),
    removeListener: (fn: unknown) => mediaListeners.delete(fn),
    addEventListener: (_type: string, fn: unknown) => mediaListeners.add(fn),
    removeEventListener: (_type: string, fn: unknown) => mediaListeners.delete(fn),
    dispatchEvent: () => false,
  }) as unknown as MediaQueryList;

function login() {
  localStorage.setItem(
    "userInfo",
    JSON.stringify({ token: "t", uuid: "u1", user_info: { store_id: 1001, store_name: "示范酒店", uuid: "u1" }, store: { store_id: 1001 } }),
  );
}

/** Heap in use once everything the visits started has run out and the collector has run. */
async function settledHeap(service: typeof PAGE_SERVICE = PAGE_SERVICE): Promise<number> {
  await pause(600);
  // A fresh service each block: the fake records every request.
  installFakeService(service);
  for (let i = 0; i < 4; i++) {
    gc();
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return process.memoryUsage().heapUsed;
}

let snapshots = 0;
function snapshot(label: string) {
  if (SNAPSHOTS) writeHeapSnapshot(`${SNAPSHOTS}/${label.replace(/\W+/g, "_")}-${snapshots++}.heapsnapshot`);
}

const drawn = (selector: string) =>
  waitFor(() => expect(document.querySelector(selector)).not.toBeNull(), { timeout: 10000, interval: 5 });

/** One visit to a page on its own: mounted, drawn, gone. */
async function visitAlone({ pattern, path, Page, drawn: rows }: MainWindowPage) {
  render(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route path={pattern} element={<Page />} />
      </Routes>
    </MemoryRouter>,
  );
  await drawn(`[data-page] ${rows}`);
  await pause(0);
  cleanup();
  await pause(0);
}

/** The main window's frame over every page, routed as the app routes them. */
function openLayout() {
  const router = createMemoryRouter(
    [{ path: "/", element: <Layout />, children: MAIN_WINDOW_PAGES.map(({ pattern, Page }) => ({ path: pattern, element: <Page /> })) }],
    { initialEntries: ["/checkIn"] },
  );
  render(<RouterProvider router={router} />);
  return router;
}

const SIDEBAR: Record<string, string> = {
  PendingProcessing: "待处理",
  CheckIn: "入住办理",
  CustomerService: "客需服务",
  CheckOutReminder: "退房提醒",
  AnnouncementPush: "公告推送",
  GuestRoomComplaints: "客房投诉",
};

async function visitInLayout(router: ReturnType<typeof openLayout>, { name, path, drawn: rows }: MainWindowPage) {
  const entry = SIDEBAR[name];
  if (entry) {
    const item = [...document.querySelectorAll(".ant-menu-item")].find((e) => e.textContent?.includes(entry));
    fireEvent.click(item!);
  } else if (name === "Settings") {
    fireEvent.click(document.querySelector(".sidebar .set")!);
  } else {
    await act(() => router.navigate(path));
  }
  await drawn(`[data-page="${name}"] ${rows}`);
  await pause(0);
}

async function measure(label: string, visit: () => Promise<void>, service = PAGE_SERVICE) {
  for (let i = 0; i < WARMUP; i++) await visit();
  const heaps = [await settledHeap(service)];
  const listening = mediaListeners.size;
  for (let done = 0; done < VISITS; done += BLOCK) {
    for (let i = 0; i < BLOCK; i++) await visit();
    heaps.push(await settledHeap(service));
    snapshot(label);
  }
  const steps = heaps.slice(1).map((h, i) => Math.round((h - heaps[i]) / BLOCK));
  // The first block still carries the warm-up's compilations: the rest make the figure.
  const perVisit = Math.round((heaps[heaps.length - 1] - heaps[1]) / (VISITS - BLOCK));
  const media = mediaListeners.size - listening;
  process.stdout.write(
    `HEAP ${label.padEnd(30)} ${String(perVisit).padStart(7)} B/visit  per block: ${steps.join(" ")}  media listeners left: ${media}\n`,
  );
}

const chosen = (name: string) => ONLY === undefined || ONLY.includes(name);

describe("script heap retained per visit", () => {
  for (const page of MAIN_WINDOW_PAGES) {
    it.skipIf(!chosen(page.name))(page.name, async () => {
      login();
      installFakeService(PAGE_SERVICE);
      await measure(page.name, () => visitAlone(page));
    });
  }

  it.skipIf(!chosen("Layout"))("Layout, every page in turn", async () => {
    login();
    installFakeService(PAGE_SERVICE);
    const router = openLayout();
    let next = 0;
    await measure("Layout, every page in turn", () => visitInLayout(router, MAIN_WINDOW_PAGES[next++ % MAIN_WINDOW_PAGES.length]));
  });

  it.skipIf(!chosen("Layout") || PUSHES === 0)(`Layout, every page in turn, ${PUSHES} room events pushed a visit`, async () => {
    // The events stay pending: the service lists them all, newest first, as the store holds them.
    const pending: Record<string, unknown>[] = [];
    const service = {
      ...PAGE_SERVICE,
      "GET /reception/eventList": (call: Parameters<(typeof PAGE_SERVICE)["GET /reception/eventList"]>[0]) =>
        call.query.includes("page=") ? PAGE_SERVICE["GET /reception/eventList"](call) : [...pending],
    };
    login();
    installFakeService(service);
    const router = openLayout();
    let next = 0;
    await measure(`Layout, ${PUSHES} pushes a visit`, async () => {
      for (let i = 0; i < PUSHES; i++) {
        const id = 1000 + pending.length;
        const record = { id, room_code: `0${300 + (id % 8) + 1}`, event_type: id % 6, created_at: 1_709_773_260 + id, connect_id: id,
          connect_data: id % 6 === 3 ? '{"goods_name":"毛巾","goods_num":1}' : "" };
        pending.unshift(record);
        act(() => roomEventStore.onNewMessage({ data: { ...record } }));
      }
      await visitInLayout(router, MAIN_WINDOW_PAGES[next++ % MAIN_WINDOW_PAGES.length]);
    }, service);
  });
});
