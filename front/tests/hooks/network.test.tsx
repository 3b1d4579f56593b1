import { render } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@test-support/fakeHost";
import { useNetwork } from "@/hooks/network";
import { socketHub, type SocketClient } from "@/socket";

function Probe({ online, offline }: { online: () => void; offline: () => void }) {
  useNetwork(online, offline);
  return null;
}

it("follows openings and losses while mounted and moves to new callbacks", () => {
  const bystander = vi.fn();
  socketHub.on("onopen", bystander);
  const first = { online: vi.fn(), offline: vi.fn() };
  const second = { online: vi.fn(), offline: vi.fn() };

  const view = render(<Probe {...first} />);
  socketHub.emit("onopen");
  socketHub.emit("onclose");
  expect(first.online).toHaveBeenCalledTimes(1);
  expect(first.offline).toHaveBeenCalledTimes(1);

  view.rerender(<Probe {...second} />);
  socketHub.emit("onopen");
  expect(first.online).toHaveBeenCalledTimes(1);
  expect(second.online).toHaveBeenCalledTimes(1);

  view.unmount();
  socketHub.emit("onopen");
  socketHub.emit("onclose");
  expect(second.online).toHaveBeenCalledTimes(1);
  expect(second.offline).not.toHaveBeenCalled();
  // Only this view's registrations go; other listeners of the same notice stay.
  expect(bystander).toHaveBeenCalledTimes(3);
  socketHub.off("onopen", bystander);
});

describe("a view that subscribes after the channel's news", () => {
  type Step = (host: FakeHost, client: SocketClient) => Promise<void>;

  /** Lets the fake host's answers (promise chains, no timers) arrive. */
  async function settle(): Promise<void> {
    for (let i = 0; i < 100; i++) await Promise.resolve();
  }

  const lastSocket = (host: FakeHost) => Math.max(...host.sockets.keys());
  const connect: Step = async (_host, client) => {
    client.connect();
    await settle();
  };
  const lose: Step = async (host) => {
    host.deliverWs(lastSocket(host), { type: "Close", data: { code: 1000, reason: "" } });
    await settle();
  };
  const waitReconnect: Step = async () => {
    await vi.advanceTimersByTimeAsync(10_000);
    await settle();
  };

  // Attempts answer in order: true opens, false is refused, null never answers.
  it.each<[string, "online" | "offline" | "nothing", (boolean | null)[], Step[]]>([
    ["before any attempt", "nothing", [], []],
    ["while the first attempt is under way", "nothing", [null], [connect]],
    ["after the opening", "online", [true], [connect]],
    ["after a refused attempt", "offline", [false], [connect]],
    ["after a loss", "offline", [true], [connect, lose]],
    ["after a loss, while the next attempt is under way", "offline", [true, null], [connect, lose, waitReconnect]],
    ["after the connection came back", "online", [true, true], [connect, lose, waitReconnect]],
  ])("%s, it learns at once: %s", async (_case, learnt, attempts, steps) => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    try {
      let attempt = 0;
      const host = installFakeHost({
        label: "login",
        websocket: {
          connect: () => {
            const answer = attempts[attempt++];
            if (answer === false) throw "IO error: Connection refused (os error 111)";
            if (answer === null) return new Promise<void>(() => undefined);
          },
        },
      });
      vi.resetModules();
      const { socketClient } = await import("@/socket");
      const network = await import("@/hooks/network");
      for (const step of steps) await step(host, socketClient);

      const online = vi.fn();
      const offline = vi.fn();
      function Late() {
        network.useNetwork(online, offline);
        return null;
      }
      const view = render(<Late />);
      expect([online.mock.calls.length, offline.mock.calls.length]).toEqual([
        learnt === "online" ? 1 : 0,
        learnt === "offline" ? 1 : 0,
      ]);
      view.unmount();
    } finally {
      vi.useRealTimers();
      vi.restoreAllMocks();
    }
  });
});
