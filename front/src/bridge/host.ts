// The one place that reaches window.__KESTROVA__. Every failure leaves here as the host's plain
// error text (a string), never as an Error object.
import type { InjectedHost } from "./types";

export const NO_HOST = "host bridge not available";

export function injectedHost(): InjectedHost | undefined {
  return typeof window === "undefined" ? undefined : window.__KESTROVA__;
}

/** The error text of whatever a host call rejected with. */
export function errorText(reason: unknown): string {
  if (typeof reason === "string") return reason;
  if (reason instanceof Error) return reason.message;
  if (reason !== null && typeof reason === "object" && "message" in reason) {
    const message = (reason as { message: unknown }).message;
    if (typeof message === "string") return message;
  }
  return String(reason);
}

/** Runs one host operation; rejects with the host's error text. */
export async function call<T = unknown>(op: string, args?: Record<string, unknown>): Promise<T> {
  const host = injectedHost();
  if (!host) throw NO_HOST;
  try {
    return (await host.invoke(op, args ?? {})) as T;
  } catch (reason) {
    throw errorText(reason);
  }
}

/** Label of the window that runs this page; null when the page runs without a host. */
export function currentWindowLabel(): string | null {
  const host = injectedHost();
  return host && typeof host.label === "string" ? host.label : null;
}
