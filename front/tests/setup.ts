import "@testing-library/jest-dom/vitest";
import { cleanup } from "@testing-library/react";
import { afterAll, afterEach } from "vitest";
import { uninstallFakeHost } from "@test-support/fakeHost";

// The UI kits ask for media queries that jsdom does not answer.
if (!window.matchMedia) {
  window.matchMedia = (query: string) =>
    ({
      matches: false,
      media: query,
      onchange: null,
      addListener: () => undefined,
      removeListener: () => undefined,
      addEventListener: () => undefined,
      removeEventListener: () => undefined,
      dispatchEvent: () => false,
    }) as MediaQueryList;
}

// jsdom has no ResizeObserver; the kit's collapsible panels and buttons observe their size.
if (!("ResizeObserver" in window)) {
  class NoResizeObserver {
    observe(): void {}
    unobserve(): void {}
    disconnect(): void {}
  }
  (window as unknown as { ResizeObserver: unknown }).ResizeObserver = NoResizeObserver;
  (globalThis as unknown as { ResizeObserver: unknown }).ResizeObserver = NoResizeObserver;
}

// jsdom has no canvas; Semi UI's animation dependency draws on one as soon as it is imported.
// A context that accepts every property and call is enough for pages under test.
HTMLCanvasElement.prototype.getContext = function getContext() {
  const state: Record<string | symbol, unknown> = {};
  return new Proxy(state, {
    get: (target, key) => (key in target ? target[key] : () => ({ width: 0, data: [] })),
    set: (target, key, value) => {
      target[key] = value;
      return true;
    },
  });
} as unknown as HTMLCanvasElement["getContext"];

// jsdom's ranges have no geometry; the kit's file cards measure their names with one.
if (!Range.prototype.getBoundingClientRect) {
  Range.prototype.getBoundingClientRect = () => new DOMRect();
  Range.prototype.getClientRects = () => ({ length: 0, item: () => null, [Symbol.iterator]: [][Symbol.iterator] }) as unknown as DOMRectList;
}

afterEach(() => {
  cleanup();
  uninstallFakeHost();
});

// The kit positions a pop-up it has just opened on a timer of 50 ms, which still runs once the
// page is gone and reads the document. Let the last of those timers run before this file's
// document is taken down, or it fails in whatever file the worker runs next.
afterAll(() => new Promise<void>((resolve) => setTimeout(resolve, 100)));
