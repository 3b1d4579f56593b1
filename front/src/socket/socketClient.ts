// The page's connection to the hotel service's real-time channel, made through the host's
// WebSocket plug-in. It pings every 10 s, answers the service's pings, binds the connection to
// the store and reconnects 10 s after any loss, without end.
import { connectWebSocket, once, type WebSocketConnection, type WsMessage, type WsReadError } from "@/bridge";
import { config } from "@/config";
import { storedLogin } from "@/utils/login";
import { socketHub, type HubMethod } from "./eventHub";

export interface SocketMessage {
  type: string;
  data?: unknown;
}

export const CHANNEL_ADDRESS = `ws://${config.wsHost}:8383`;
export const PING_INTERVAL_MS = 10_000;
export const RECONNECT_DELAY_MS = 10_000;

/** Store id to bind with, from the stored login; null when there is no usable login. */
function bindStoreId(): { store_id: unknown } | null {
  const store: unknown = storedLogin()?.store;
  if (store === undefined || store === null || typeof store !== "object") return null;
  return { store_id: (store as { store_id?: unknown }).store_id };
}

function isMessage(item: WsMessage | WsReadError): item is WsMessage {
  return typeof (item as WsMessage).type === "string";
}

/** The channel as the client last announced it on the hub; undefined before any announcement. */
export type ChannelStatus = "open" | "closed" | undefined;

export class SocketClient {
  /** True from the start of an attempt until the connection is lost or the attempt fails. */
  _connected = false;
  /** True while an attempt is under way, until it opens or fails. */
  _opening = false;
  /** Set with every "onopen" and "onclose", so that a view subscribing later learns it too. */
  status: ChannelStatus = undefined;
  _socket: WebSocketConnection | undefined;
  _reconnectTimer: ReturnType<typeof setTimeout> | undefined;
  _pingTimer: ReturnType<typeof setInterval> | undefined;

  constructor() {
    this._onopen = this._onopen.bind(this);
    this._onclose = this._onclose.bind(this);
    this._onmessage = this._onmessage.bind(this);
    this._onerror = this._onerror.bind(this);
    // The login page emits "ws_bind" from its window after a login; heard once per page load.
    once("ws_bind", () => this.bindUser()).catch(() => undefined);
  }

  connect(): void {
    if (this._connected) return;
    this._connected = true;
    this._opening = true;
    // Messages that arrive before the opening has been handled wait for it.
    let opened = false;
    const early: (WsMessage | WsReadError)[] = [];
    const listener = (item: WsMessage | WsReadError) => {
      if (opened) this._onmessage(item);
      else early.push(item);
    };
    connectWebSocket(CHANNEL_ADDRESS, listener).then(
      (socket) => {
        this._opening = false;
        this._socket = socket;
        this._onopen();
        opened = true;
        for (const item of early.splice(0)) this._onmessage(item);
      },
      () => {
        this._opening = false;
        this._onerror();
      },
    );
  }

  /** Sends one frame; while not connected nothing is sent and the promise resolves. */
  sendMessage(message: SocketMessage): Promise<void> {
    if (!this._connected) return Promise.resolve();
    const frame: SocketMessage = message.data === undefined ? { type: message.type } : { type: message.type, data: message.data };
    const socket = this._socket;
    if (socket === undefined) return Promise.reject("no connection");
    return socket.send(JSON.stringify(frame));
  }

  bindUser(): void {
    // While an attempt is under way there is no connection to bind yet (or only the lost one):
    // the opening binds with the login data it finds then.
    if (this._opening) return;
    const data = bindStoreId();
    if (data === null) return;
    this.sendMessage({ type: "reception_login", data }).catch(this._onerror);
  }

  onMessage(type: string, fn: HubMethod): void {
    socketHub.on(type, fn);
  }

  offOnMessage(type: string, fn?: HubMethod): void {
    socketHub.off(type, fn);
  }

  _onopen(): void {
    console.log("ws 连接成功!");
    this._connected = true;
    this.bindUser();
    if (this._pingTimer !== undefined) clearInterval(this._pingTimer);
    this._pingTimer = setInterval(() => {
      this.sendMessage({ type: "ping" }).catch(this._onerror);
    }, PING_INTERVAL_MS);
    this.status = "open";
    socketHub.emit("onopen");
  }

  _onmessage(item: WsMessage | WsReadError): void {
    if (!isMessage(item)) return;
    if (item.type === "Text") {
      let frame: unknown;
      try {
        frame = JSON.parse(item.data);
      } catch {
        return;
      }
      if (typeof frame !== "object" || frame === null) return;
      const { type, data } = frame as { type?: unknown; data?: unknown };
      if (typeof type !== "string") return;
      if (type === "ping") {
        this.sendMessage({ type: "pong" }).catch(this._onerror);
        return;
      }
      socketHub.emit(type, data);
    } else if (item.type === "Close") {
      this._onclose();
    }
  }

  _onclose(): void {
    console.log("ws 断开!");
    this._connected = false;
    this._reconnect();
    this.status = "closed";
    socketHub.emit("onclose");
  }

  _onerror(): void {
    console.error("ws 错误");
    this._connected = false;
    this._reconnect();
    this.status = "closed";
    socketHub.emit("onclose");
  }

  _reconnect(): void {
    if (this._pingTimer !== undefined) clearInterval(this._pingTimer);
    this._pingTimer = undefined;
    if (this._reconnectTimer !== undefined) clearTimeout(this._reconnectTimer);
    this._reconnectTimer = setTimeout(() => {
      this._reconnectTimer = undefined;
      console.log("重新连接...");
      this.connect();
    }, RECONNECT_DELAY_MS);
  }
}

export const socketClient = new SocketClient();
