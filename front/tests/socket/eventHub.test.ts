import { describe, expect, it, vi } from "vitest";
import { EventHub } from "@/socket";

describe("EventHub", () => {
  it("calls the listeners of a type in order of registration, synchronously, with the data", () => {
    const hub = new EventHub();
    const order: string[] = [];
    hub.on("a", (d) => order.push(`1:${d}`));
    hub.on("b", (d) => order.push(`b:${d}`));
    hub.on("a", (d) => order.push(`2:${d}`));
    hub.emit("a", "x");
    expect(order).toEqual(["1:x", "2:x"]);
  });

  it("off(type) removes every listener of that type; off(type, fn) only fn's", () => {
    const hub = new EventHub();
    const mine = vi.fn();
    const theirs = vi.fn();
    const other = vi.fn();
    hub.on("onopen", mine);
    hub.on("onopen", theirs);
    hub.on("onopen", mine);
    hub.on("onclose", other);

    hub.off("onopen", mine);
    hub.emit("onopen");
    expect(mine).not.toHaveBeenCalled();
    expect(theirs).toHaveBeenCalledTimes(1);

    hub.off("onopen");
    hub.emit("onopen");
    hub.emit("onclose");
    expect(theirs).toHaveBeenCalledTimes(1);
    expect(other).toHaveBeenCalledTimes(1);
    expect(hub._listener.map((l) => l.type)).toEqual(["onclose"]);
  });

  it("still calls every listener when one of them removes itself during the emit", () => {
    const hub = new EventHub();
    const second = vi.fn();
    const first = () => hub.off("t", first);
    hub.on("t", first);
    hub.on("t", second);
    hub.emit("t");
    expect(second).toHaveBeenCalledTimes(1);
  });
});
