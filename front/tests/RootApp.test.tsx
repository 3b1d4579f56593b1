import { render } from "@testing-library/react";
import { StrictMode } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost } from "@test-support/fakeHost";
import RootApp from "@/RootApp";
import { socketClient } from "@/socket";

vi.mock("@/socket", () => ({ socketClient: { connect: vi.fn() } }));
vi.mock("@/router/AppRouter", () => ({ default: () => null }));

const connect = vi.mocked(socketClient.connect);

beforeEach(() => {
  connect.mockClear();
});

describe("RootApp", () => {
  it.each([
    ["layout", 1],
    ["small", 1],
    ["login", 1],
    ["upgrade", 0],
    ["Layout", 0],
    ["", 0],
  ])("in window %j connects %i time(s)", (label, times) => {
    installFakeHost({ label });
    // Strict mode mounts twice in development; the client must still be started once.
    render(
      <StrictMode>
        <RootApp />
      </StrictMode>,
      { legacyRoot: true },
    );
    expect(connect).toHaveBeenCalledTimes(times);
  });

  it("does not connect when the page runs without a host", () => {
    render(<RootApp />, { legacyRoot: true });
    expect(connect).not.toHaveBeenCalled();
  });

  it("does not connect again when it re-renders", () => {
    installFakeHost({ label: "small" });
    const { rerender } = render(<RootApp />, { legacyRoot: true });
    rerender(<RootApp />);
    expect(connect).toHaveBeenCalledTimes(1);
  });
});
