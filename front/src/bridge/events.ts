// Host events: subscribe, subscribe once, emit to every window.
//
// Target rule: a listener without a target hears an event emitted from any window; one with a
// target hears it only when it was emitted from the window with that label.
import { call, errorText, injectedHost, NO_HOST } from "./host";
import type { HostEvent, Unlisten } from "./types";

export type EventHandler<T> = (payload: T, event: HostEvent<T>) => void;

export interface ListenOptions {
  target?: string | null;
}

export async function listen<T = unknown>(
  event: string,
  handler: EventHandler<T>,
  options: ListenOptions = {},
): Promise<Unlisten> {
  const host = injectedHost();
  if (!host) throw NO_HOST;
  let unlisten: () => Promise<unknown> | unknown;
  try {
    unlisten = await host.listen(
      event,
      (e) => handler(e.payload as T, e as HostEvent<T>),
      options.target ?? null,
    );
  } catch (reason) {
    throw errorText(reason);
  }
  let done = false;
  return async () => {
    if (done) return;
    done = true;
    try {
      await unlisten();
    } catch (reason) {
      throw errorText(reason);
    }
  };
}

/** Like listen, but the handler runs for the first delivery only; the subscription then ends. */
export async function once<T = unknown>(
  event: string,
  handler: EventHandler<T>,
  options: ListenOptions = {},
): Promise<Unlisten> {
  let fired = false;
  let stop: Unlisten | undefined;
  let stopAfterRegistering = false;
  stop = await listen<T>(
    event,
    (payload, e) => {
      if (fired) return;
      fired = true;
      if (stop) void stop().catch(() => undefined);
      else stopAfterRegistering = true;
      handler(payload, e);
    },
    options,
  );
  if (stopAfterRegistering) void stop().catch(() => undefined);
  return stop;
}

/** Emits an event from this window to every page that listens for it. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await call("event.emit", payload === undefined ? { event } : { event, payload });
}
