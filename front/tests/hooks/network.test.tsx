import { render } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import { useNetwork } from "@/hooks/network";
import { socketHub } from "@/socket";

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
