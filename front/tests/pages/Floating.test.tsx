import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Monitor } from "@/bridge";
import { installFakeHost, type FakeHost, type FakeHostOptions } from "@test-support/fakeHost";
import Floating from "@/pages/Floating";
import { correctedPosition } from "@/pages/Floating/keepOnScreen";
import { openMainWindow } from "@/pages/Floating/openMainWindow";

const SMALL = { width: 164, height: 38 };

function start(options: FakeHostOptions = {}): FakeHost {
  const host = installFakeHost({ label: "small", ...options });
  host.windows.get("small")!.size = { ...SMALL };
  render(<Floating />);
  return host;
}

const tab = (payload: string) => document.querySelector(`[data-tab="${payload}"]`) as HTMLElement;
const bubble = () => tab("kf").querySelector(".semi-badge-count")?.textContent ?? null;

describe("pending bubble", () => {
  it("shows the main window's count, capped at 99+", async () => {
    const host = start({ windows: ["layout"] });
    expect(bubble()).toBeNull();
    await waitFor(() => expect(host.listenerCount("roomPendingCountChange")).toBe(1));
    for (const [count, shown] of [
      [0, null],
      [1, "1"],
      [99, "99"],
      [100, "99+"],
      [0, null],
    ] as const) {
      act(() => host.emitFrom("layout", "roomPendingCountChange", count));
      expect(bubble()).toBe(shown);
    }
    expect(tab("kx").querySelector(".semi-badge-count")).toBeNull();
  });

  it("reports a failed subscription on the console and stays empty", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const host = installFakeHost({ label: "small" });
    host.failNext("event.listen", "no listener");
    render(<Floating />);
    await waitFor(() => expect(error).toHaveBeenCalled());
    expect(bubble()).toBeNull();
  });
});

describe("tab click", () => {
  type LayoutState = { visible: boolean; minimized: boolean } | null;
  it.each<[string, LayoutState, string[]]>([
    [
      "minimized",
      { visible: true, minimized: true },
      ["window.exists", "window.isVisible", "window.isMinimized", "window.unminimize", "window.setFocus", "event.emit"],
    ],
    [
      "hidden (and minimized)",
      { visible: false, minimized: true },
      ["window.exists", "window.isVisible", "window.show", "window.setFocus", "event.emit"],
    ],
    [
      "in front",
      { visible: true, minimized: false },
      ["window.exists", "window.isVisible", "window.isMinimized", "window.setFocus", "event.emit"],
    ],
    ["absent", null, ["window.exists", "event.emit"]],
  ])("with the main window %s", async (_name, state, ops) => {
    for (const [payload, text] of [
      ["kf", "待处理"],
      ["kx", "客需"],
    ]) {
      const host = installFakeHost({ label: "small", windows: state ? ["layout"] : [] });
      if (state) Object.assign(host.windows.get("layout")!, state);
      const { unmount } = render(<Floating />);
      await waitFor(() => expect(host.listenerCount("roomPendingCountChange")).toBe(1));
      const before = host.calls.length;

      fireEvent.click(screen.getByText(text));
      await waitFor(() => expect(host.ops().at(-1)).toBe("event.emit"));
      const calls = host.calls.slice(before);
      expect(calls.map((c) => c.op)).toEqual(ops);
      expect(calls.at(-1)?.args).toEqual({ event: "floating", payload });
      if (state) expect(host.windows.get("layout")).toMatchObject({ visible: true, focused: true });
      if (state?.visible) expect(host.windows.get("layout")?.minimized).toBe(false);
      unmount();
    }
  });

  it.each(["window.exists", "window.isVisible", "window.show", "window.setFocus"])(
    "stops at a failing %s and emits nothing",
    async (op) => {
      const host = installFakeHost({ label: "small", windows: ["layout"] });
      host.windows.get("layout")!.visible = false;
      host.failNext(op, "window not found: layout");
      await expect(openMainWindow("kf")).rejects.toBe("window not found: layout");
      expect(host.ops()).not.toContain("event.emit");
      expect(host.ops().at(-1)).toBe(op);
    },
  );
});

describe("keeping the window on the screen", () => {
  const limit = { width: 1920, height: 1080 };
  it.each([
    [{ x: -30, y: -10 }, { x: 0, y: -10 }],
    [{ x: 0, y: -10 }, { x: 0, y: 0 }],
    [{ x: 1800, y: 500 }, { x: 1756, y: 500 }],
    [{ x: 500, y: 1060 }, { x: 500, y: 1042 }],
    [{ x: 1900, y: 1070 }, { x: 1756, y: 1070 }],
    [{ x: 2000, y: 100 }, { x: 1756, y: 100 }],
    [{ x: 0, y: 0 }, null],
    [{ x: 1756, y: 1042 }, null],
    [{ x: 800, y: 400 }, null],
  ])("a window at %j goes to %j", (position, target) => {
    expect(correctedPosition(position, SMALL, limit)).toEqual(target);
  });

  const moves = (host: FakeHost) =>
    host.calls.filter((c) => c.op === "window.setPosition").map(({ args }) => ({ x: args.x, y: args.y }));

  it.each<[string, Monitor | null, { x: number; y: number }, { x: number; y: number }[]]>([
    ["beyond two edges, in two steps", null, { x: -30, y: -10 }, [{ x: 0, y: -10 }, { x: 0, y: 0 }]],
    [
      "onto a second monitor to the right",
      { name: "right", position: { x: 1920, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 },
      { x: 2000, y: 300 },
      [{ x: 1756, y: 300 }],
    ],
    [
      "past the screen edge when the host knows no monitor",
      null,
      { x: 1300, y: 200 },
      [{ x: 1202, y: 200 }],
    ],
  ])("corrects a window dragged %s", async (_name, monitor, dropped, expected) => {
    vi.spyOn(window.screen, "width", "get").mockReturnValue(1366);
    vi.spyOn(window.screen, "height", "get").mockReturnValue(768);
    const host = start({ monitor });
    await waitFor(() => expect(host.listenerCount("kestrova://move")).toBe(1));
    host.moveWindow("small", dropped);
    await waitFor(() => expect(host.windows.get("small")?.position).toEqual(expected.at(-1)));
    await host.idle();
    expect(moves(host)).toEqual(expected);
  });

  it("leaves a window alone when asking for its size fails", async () => {
    const host = start();
    await waitFor(() => expect(host.listenerCount("kestrova://move")).toBe(1));
    host.failNext("window.outerSize", "window not found: small");
    host.moveWindow("small", { x: -5, y: 10 });
    await waitFor(() => expect(host.ops()).toContain("window.outerSize"));
    // The next move tries again.
    host.moveWindow("small", { x: -5, y: 10 });
    await waitFor(() => expect(moves(host)).toEqual([{ x: 0, y: 10 }]));
  });

  it("marks only the logo picture as the drag region", () => {
    start();
    const regions = document.querySelectorAll("[data-kestrova-drag-region]");
    expect(regions).toHaveLength(1);
    expect(regions[0].tagName).toBe("IMG");
    expect(regions[0].closest(".logo")).not.toBeNull();
  });
});

afterEach(() => {
  vi.restoreAllMocks();
});
