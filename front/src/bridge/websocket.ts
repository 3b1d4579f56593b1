// WebSocket connections made by the host's plug-in. The host delivers every message of every
// connection of this page under the kind "websocket"; they are routed here by connection id.
import { call, injectedHost, NO_HOST } from "./host";
import type { WsListener, WsMessage, WsReadError } from "./types";

interface Delivery {
  id: number;
  message?: WsMessage;
  error?: string;
}

export interface WebSocketConnection {
  readonly id: number;
  /** Sends one text frame; rejects with the host's text when the connection is gone. */
  send(text: string): Promise<void>;
}

const listeners = new Map<number, WsListener>();
// Messages for an id whose connect answer this page has not processed yet.
const early = new Map<number, (WsMessage | WsReadError)[]>();
let routedHost: unknown = null;

function route(data: unknown): void {
  const d = data as Delivery | null;
  if (!d || typeof d.id !== "number") return;
  const item: WsMessage | WsReadError | undefined =
    typeof d.error === "string" ? { error: d.error } : d.message;
  if (!item) return;
  const listener = listeners.get(d.id);
  if (listener) {
    listener(item);
    return;
  }
  const queue = early.get(d.id) ?? [];
  queue.push(item);
  early.set(d.id, queue);
}

function ensureRouting(): void {
  const host = injectedHost();
  if (!host) throw NO_HOST;
  if (routedHost === host) return;
  host.onDeliver("websocket", route);
  routedHost = host;
  listeners.clear();
  early.clear();
}

export async function connectWebSocket(url: string, listener: WsListener): Promise<WebSocketConnection> {
  ensureRouting();
  const id = await call<number>("websocket.connect", { url });
  listeners.set(id, listener);
  const pending = early.get(id);
  early.delete(id);
  for (const item of pending ?? []) listener(item);
  return {
    id,
    async send(text: string) {
      await call("websocket.send", { id, message: { type: "Text", data: text } });
    },
  };
}
