// A visit to a page of the main window leaves nothing behind: the window lives all day while staff
// move between its pages, so whatever a page adds outside its own elements and does not take
// back when it goes (a listener, a timer, a subscription, a reaction, a node under the body, an
// audio element still holding its recording) adds up with every visit.
import { act, cleanup, render, waitFor } from "@testing-library/react";
import { getObserverTree } from "mobx";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import type { InjectedHost } from "@/bridge";
import { socketHub } from "@/socket";
import { complaintStore } from "@/store/complaint";
import { roomEventStore } from "@/store/room";
import { settingStore } from "@/store/setting";
import { installFakeService } from "@test-support/fakeService";
import { MAIN_WINDOW_PAGES, PAGE_SERVICE } from "@test-support/mainWindowPages";

// ---- what stays behind, counted from the start of a visit ----

interface Listener {
  target: EventTarget;
  type: string;
  fn: unknown;
  capture: boolean;
}

const captureOf = (options: unknown) =>
  typeof options === "boolean" ? options : Boolean((options as { capture?: boolean } | undefined)?.capture);

/** Watches, from now on, what is added to window, document and body and whether it is taken back. */
function watchVisit() {
  const listeners: Listener[] = [];
  const timeouts = new Set<unknown>();
  const intervals = new Set<unknown>();
  const media: HTMLMediaElement[] = [];
  const shared = new Set<EventTarget>([window, document, document.body]);
  const spies: MockInstance[] = [];

  // Document and body listen through EventTarget; the test environment's window has its own.
  for (const owner of [EventTarget.prototype, window]) {
    const add = owner.addEventListener;
    const remove = owner.removeEventListener;
    spies.push(
      vi.spyOn(owner, "addEventListener").mockImplementation(function (this: EventTarget, type, fn, options) {
        if (shared.has(this) && fn) listeners.push({ target: this, type, fn, capture: captureOf(options) });
        add.call(this, type, fn, options);
      }),
      vi.spyOn(owner, "removeEventListener").mockImplementation(function (this: EventTarget, type, fn, options) {
        const at = listeners.findIndex((l) => l.target === this && l.type === type && l.fn === fn && l.capture === captureOf(options));
        if (at >= 0) listeners.splice(at, 1);
        remove.call(this, type, fn, options);
      }),
    );
  }

  const { setTimeout: startTimeout, clearTimeout: stopTimeout, setInterval: startInterval, clearInterval: stopInterval } = window;
  spies.push(
    vi.spyOn(window, "setTimeout").mockImplementation(((fn: () => void, ms?: number, ...rest: unknown[]) => {
      const id = startTimeout(() => {
        timeouts.delete(id);
        fn(...(rest as []));
      }, ms);
      timeouts.add(id);
      return id;
    }) as typeof setTimeout),
    vi.spyOn(window, "clearTimeout").mockImplementation((id) => {
      timeouts.delete(id);
      stopTimeout(id);
    }),
    vi.spyOn(window, "setInterval").mockImplementation(((fn: () => void, ms?: number) => {
      const id = startInterval(fn, ms);
      intervals.add(id);
      return id;
    }) as typeof setInterval),
    vi.spyOn(window, "clearInterval").mockImplementation((id) => {
      intervals.delete(id);
      stopInterval(id);
    }),
  );

  // Host events: a subscription made during the visit must be ended by it.
  let hostSubscriptions = 0;
  const host = window.__KESTROVA__ as InjectedHost;
  const listen = host.listen.bind(host);
  spies.push(
    vi.spyOn(host, "listen").mockImplementation(async (event, handler, target) => {
      const unlisten = await listen(event, handler, target);
      hostSubscriptions += 1;
      let ended = false;
      return async () => {
        if (!ended) hostSubscriptions -= 1;
        ended = true;
        return unlisten();
      };
    }),
  );

  const createElement = Document.prototype.createElement;
  spies.push(
    vi.spyOn(Document.prototype, "createElement").mockImplementation(function (this: Document, name: string, options?: ElementCreationOptions) {
      const element = createElement.call(this, name, options);
      if (element instanceof HTMLMediaElement) media.push(element);
      return element;
    }),
  );

  const start = {
    bodyChildren: document.body.children.length,
    hub: socketHub._listener.length,
    observers: storeObservers(),
  };

  return {
    /** What the visit left: each entry should be empty or zero. */
    leftBehind() {
      for (const spy of spies) spy.mockRestore();
      return {
        listeners: listeners.map((l) => `${l.target === window ? "window" : l.target === document ? "document" : "body"} ${l.type}`),
        timeouts: timeouts.size,
        intervals: intervals.size,
        bodyChildren: document.body.children.length - start.bodyChildren,
        hubListeners: socketHub._listener.length - start.hub,
        hostSubscriptions,
        storeObservers: storeObservers() - start.observers,
        mediaHoldingARecording: media.filter((m) => m.hasAttribute("src") || m.querySelector("source") !== null).length,
      };
    },
  };
}

/** Reactions and components observing the window's stores. */
function storeObservers(): number {
  const watched: [object, string][] = [
    [roomEventStore, "processingList"],
    [roomEventStore, "allUnRead"],
    [roomEventStore, "unRead"],
    [complaintStore, "complainList"],
    [complaintStore, "paging"],
    [complaintStore, "loadedPage"],
    [settingStore, "voice"],
    [settingStore, "floatingWindow"],
    [settingStore, "startOnWindows"],
  ];
  return watched.reduce((n, [store, field]) => n + (getObserverTree(store, field).observers?.length ?? 0), 0);
}

const NOTHING = {
  listeners: [],
  timeouts: 0,
  intervals: 0,
  bodyChildren: 0,
  hubListeners: 0,
  hostSubscriptions: 0,
  storeObservers: 0,
  mediaHoldingARecording: 0,
};

beforeAll(() => {
  // React listens on the document once, when the first root is made: not the pages' doing.
  render(<div />);
  cleanup();
});

beforeEach(() => {
  localStorage.setItem(
    "userInfo",
    JSON.stringify({ token: "t", uuid: "u1", user_info: { store_id: 1001, store_name: "示范酒店", uuid: "u1" }, store: { store_id: 1001 } }),
  );
  vi.spyOn(HTMLMediaElement.prototype, "load").mockImplementation(() => undefined);
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => undefined);
  // The kits' notices about their own deprecated calls are not this test's business.
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("a visit to a page of the main window leaves nothing behind", () => {
  it.each(MAIN_WINDOW_PAGES.map((page) => [page.title, page] as const))("%s", async (_title, { pattern, path, Page, drawn }) => {
    installFakeService(PAGE_SERVICE);
    const container = document.body.appendChild(document.createElement("div"));
    const visit = watchVisit();
    const { unmount } = render(
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path={pattern} element={<Page />} />
        </Routes>
      </MemoryRouter>,
      { container },
    );
    await waitFor(() => expect(document.querySelector(`[data-page] ${drawn}`)).not.toBeNull(), { timeout: 10000 });
    // Whatever the page started on its way in has run (loads answered, the kits' first timers).
    await act(() => new Promise((resolve) => setTimeout(resolve, 300)));
    unmount();
    // What the page started on its way out (the kits' closing timers) runs out as well.
    await act(() => new Promise((resolve) => setTimeout(resolve, 300)));
    expect(visit.leftBehind()).toEqual(NOTHING);
    container.remove();
  });
});
