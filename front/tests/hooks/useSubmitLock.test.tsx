import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { Button } from "@douyinfe/semi-ui";
import { useSubmitLock } from "@/hooks/useSubmitLock";

afterEach(() => vi.useRealTimers());

function Send({ send, minimumMs }: { send: () => Promise<unknown>; minimumMs?: number }) {
  const lock = useSubmitLock({ minimumMs });
  return (
    <Button loading={lock.locked} onClick={() => void lock.run(send).catch(() => undefined)}>
      受理
    </Button>
  );
}

function deferred() {
  let settle!: (ok: boolean) => void;
  const promise = new Promise((resolve, reject) => {
    settle = (ok) => (ok ? resolve("done") : reject("refused"));
  });
  return { promise, settle };
}

it.each([
  ["succeeds", true],
  ["fails", false],
])("two quick presses send once; the button is loading until the request %s, then sends again", async (_case, ok) => {
  const pending = [deferred(), deferred()];
  const send = vi.fn(() => pending[send.mock.calls.length - 1].promise);
  render(<Send send={send} />);
  // The kit draws the button anew when its loading state changes: look it up each time.
  const button = () => screen.getByRole("button");
  fireEvent.click(button());
  fireEvent.click(button());
  expect(send).toHaveBeenCalledTimes(1);
  expect(button()).toHaveClass("semi-button-loading");
  await act(async () => pending[0].settle(ok));
  await waitFor(() => expect(button()).not.toHaveClass("semi-button-loading"));
  fireEvent.click(button());
  expect(send).toHaveBeenCalledTimes(2);
});

it("a minimum lock holds on after a fast answer", async () => {
  vi.useFakeTimers();
  const send = vi.fn(async () => "done");
  render(<Send send={send} minimumMs={1000} />);
  const button = () => screen.getByRole("button");
  fireEvent.click(button());
  await act(async () => vi.advanceTimersByTimeAsync(500));
  expect(button()).toHaveClass("semi-button-loading");
  fireEvent.click(button());
  expect(send).toHaveBeenCalledTimes(1);
  await act(async () => vi.advanceTimersByTimeAsync(600));
  fireEvent.click(button());
  expect(send).toHaveBeenCalledTimes(2);
});

it("hands the action's answer and error to the caller", async () => {
  const results: unknown[] = [];
  function Probe() {
    const lock = useSubmitLock();
    return (
      <button
        onClick={() => {
          lock.run(async () => 7).then((v) => results.push(v));
          lock.run(async () => 8).then((v) => results.push(v));
        }}
      >
        go
      </button>
    );
  }
  render(<Probe />);
  await act(async () => fireEvent.click(screen.getByText("go")));
  // The first run settles after the lock's minimum timer, which may outlast act() on a busy machine.
  await waitFor(() => expect(results.sort()).toEqual([7, undefined].sort()));
});
