// Handles on the host's windows, looked up by label.
import { call, currentWindowLabel } from "./host";
import { listen, once } from "./events";
import type { Monitor, PhysicalPosition, PhysicalSize, Unlisten, WindowOptions } from "./types";

export const CREATED_EVENT = "kestrova://created";
export const ERROR_EVENT = "kestrova://error";
export const MOVE_EVENT = "kestrova://move";

export class WindowHandle {
  constructor(readonly label: string) {}

  private op<T = null>(name: string, extra: Record<string, unknown> = {}): Promise<T> {
    return call<T>(`window.${name}`, { label: this.label, ...extra });
  }

  show(): Promise<void> {
    return this.op<void>("show");
  }
  hide(): Promise<void> {
    return this.op<void>("hide");
  }
  close(): Promise<void> {
    return this.op<void>("close");
  }
  setFocus(): Promise<void> {
    return this.op<void>("setFocus");
  }
  minimize(): Promise<void> {
    return this.op<void>("minimize");
  }
  unminimize(): Promise<void> {
    return this.op<void>("unminimize");
  }
  maximize(): Promise<void> {
    return this.op<void>("maximize");
  }
  unmaximize(): Promise<void> {
    return this.op<void>("unmaximize");
  }
  toggleMaximize(): Promise<void> {
    return this.op<void>("toggleMaximize");
  }
  isVisible(): Promise<boolean> {
    return this.op<boolean>("isVisible");
  }
  isMinimized(): Promise<boolean> {
    return this.op<boolean>("isMinimized");
  }
  isMaximized(): Promise<boolean> {
    return this.op<boolean>("isMaximized");
  }
  /** Outer size in physical pixels. */
  outerSize(): Promise<PhysicalSize> {
    return this.op<PhysicalSize>("outerSize");
  }
  /** Outer position in physical pixels. */
  outerPosition(): Promise<PhysicalPosition> {
    return this.op<PhysicalPosition>("outerPosition");
  }
  /** Moves the window; physical pixels. */
  setPosition(position: PhysicalPosition): Promise<void> {
    return this.op<void>("setPosition", { x: position.x, y: position.y });
  }
  /** The monitor the window is on, or null when the host cannot tell. */
  currentMonitor(): Promise<Monitor | null> {
    return this.op<Monitor | null>("currentMonitor");
  }
  /** Every move of this window, with its new outer position in physical pixels. */
  onMoved(handler: (position: PhysicalPosition) => void): Promise<Unlisten> {
    return listen<PhysicalPosition>(MOVE_EVENT, (position) => handler(position), {
      target: this.label,
    });
  }
}

export type CreationOutcome = "created" | "error";

/**
 * A window asked for with createWindow. Its creation ends in exactly one of "created" (payload
 * null) or "error" (payload: the host's error text). Handlers attached after the outcome arrived
 * still run once with it.
 */
export class CreatedWindow extends WindowHandle {
  private outcome: { kind: CreationOutcome; payload: unknown } | null = null;
  private readonly waiting: { kind: CreationOutcome; handler: (payload: unknown) => void }[] = [];

  /** @internal called by createWindow when the host reports the outcome. */
  settle(kind: CreationOutcome, payload: unknown): void {
    if (this.outcome) return;
    this.outcome = { kind, payload };
    const ready = this.waiting.splice(0).filter((w) => w.kind === kind);
    for (const w of ready) w.handler(payload);
  }

  once(kind: "created", handler: () => void): void;
  once(kind: "error", handler: (error: string) => void): void;
  once(kind: CreationOutcome, handler: (payload: never) => void): void {
    const run = handler as (payload: unknown) => void;
    if (!this.outcome) {
      this.waiting.push({ kind, handler: run });
    } else if (this.outcome.kind === kind) {
      const payload = this.outcome.payload;
      queueMicrotask(() => run(payload));
    }
  }

  /** Resolves when created; rejects with the host's error text when creation failed. */
  whenCreated(): Promise<void> {
    return new Promise((resolve, reject) => {
      this.once("created", () => resolve());
      this.once("error", (error) => reject(error));
    });
  }
}

/** The window running this page (label "" without a host; its operations then reject). */
export function getCurrentWindow(): WindowHandle {
  return new WindowHandle(currentWindowLabel() ?? "");
}

/** A handle on the window with this label, or null when no such window exists. */
export async function getWindow(label: string): Promise<WindowHandle | null> {
  const exists = await call<boolean>("window.exists", { label });
  return exists ? new WindowHandle(label) : null;
}

/**
 * Asks the host to create a window. The listeners for its created and error events are in place
 * before the create request goes out, so neither outcome can be missed. Rejects with the host's
 * error text when the request itself is refused.
 */
export async function createWindow(label: string, options: WindowOptions): Promise<CreatedWindow> {
  const handle = new CreatedWindow(label);
  const stops: Unlisten[] = [];
  const stopAll = () => {
    for (const stop of stops) void stop().catch(() => undefined);
  };
  const settle = (kind: CreationOutcome) => (payload: unknown) => {
    stopAll();
    handle.settle(kind, payload);
  };
  try {
    stops.push(await once(CREATED_EVENT, settle("created"), { target: label }));
    stops.push(await once(ERROR_EVENT, settle("error"), { target: label }));
    await call("window.create", { label, options });
  } catch (reason) {
    stopAll();
    throw reason;
  }
  return handle;
}
