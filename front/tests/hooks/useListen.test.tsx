import { act, render, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { installFakeHost } from "@test-support/fakeHost";
import { useAsyncEffect } from "@/hooks/useAsyncEffect";
import { useListen } from "@/hooks/useListen";

function Listener({ onEvent }: { onEvent: (payload: unknown) => void }) {
  useListen("ping", (payload) => onEvent(payload), []);
  return null;
}

describe("useListen", () => {
  it("hears events from any window while mounted and unsubscribes on unmount", async () => {
    const host = installFakeHost({ label: "layout" });
    const heard = vi.fn();
    const { unmount } = render(<Listener onEvent={heard} />);
    await waitFor(() => expect(host.listenerCount("ping")).toBe(1));

    act(() => host.emitFrom("small", "ping", 3));
    act(() => host.emitFrom("layout", "ping", 4));
    expect(heard.mock.calls).toEqual([[3], [4]]);

    unmount();
    await waitFor(() => expect(host.listenerCount("ping")).toBe(0));
    host.emitFrom("small", "ping", 5);
    expect(heard).toHaveBeenCalledTimes(2);
  });

  it("removes a subscription that completes after the component is gone", async () => {
    const host = installFakeHost({ label: "small" });
    const heard = vi.fn();
    const { unmount } = render(<Listener onEvent={heard} />);
    // The host has not answered the listen call yet.
    expect(host.listenerCount("ping")).toBe(0);
    unmount();

    await waitFor(() => expect(host.ops("event.")).toEqual(["event.listen", "event.unlisten"]));
    expect(host.listenerCount("ping")).toBe(0);
    host.emitFrom("layout", "ping", 1);
    expect(heard).not.toHaveBeenCalled();
  });

  it("writes a failed subscription to the console as an error", async () => {
    const host = installFakeHost({ label: "small" });
    host.failNext("event.listen", "listener table full");
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    render(<Listener onEvent={() => undefined} />);
    await waitFor(() => expect(error).toHaveBeenCalledTimes(1));
    expect(String(error.mock.calls[0][0])).toContain("listener table full");
  });
});

describe("useAsyncEffect", () => {
  function Setup({ setup }: { setup: () => Promise<(() => void) | undefined> }) {
    useAsyncEffect(setup, []);
    return null;
  }

  it("runs the clean-up on unmount once the setup has finished", async () => {
    const cleanup = vi.fn();
    const setup = vi.fn(async () => cleanup);
    const { unmount } = render(<Setup setup={setup} />);
    await act(async () => undefined);
    expect(setup).toHaveBeenCalledTimes(1);
    expect(cleanup).not.toHaveBeenCalled();
    unmount();
    expect(cleanup).toHaveBeenCalledTimes(1);
  });

  it("runs the clean-up as soon as a setup finishes after unmount", async () => {
    const cleanup = vi.fn();
    let finish!: () => void;
    const gate = new Promise<void>((resolve) => (finish = resolve));
    const { unmount } = render(
      <Setup
        setup={async () => {
          await gate;
          return cleanup;
        }}
      />,
    );
    unmount();
    expect(cleanup).not.toHaveBeenCalled();
    finish();
    await waitFor(() => expect(cleanup).toHaveBeenCalledTimes(1));
  });
});
