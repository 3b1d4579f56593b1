// Shapes of the object the host injects into every page as window.__KESTROVA__, and of the
// values its operations answer with.

/** What the host passes to an event handler. */
export interface HostEvent<T = unknown> {
  event: string;
  /** Listener id the host gave this subscription. */
  id: number;
  payload: T;
  /** Label of the window the event was emitted from. */
  windowLabel: string;
}

export type Unlisten = () => Promise<void>;

/** The injected object; only front/src/bridge/ touches it. */
export interface InjectedHost {
  readonly label: string;
  invoke(op: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(
    event: string,
    handler: (event: HostEvent) => void,
    target?: string | null,
  ): Promise<() => Promise<unknown> | unknown>;
  onDeliver(kind: string, handler: (data: unknown) => void): void;
  __deliver(kind: string, data: unknown): void;
}

declare global {
  interface Window {
    __KESTROVA__?: InjectedHost;
  }
}

export interface PhysicalSize {
  width: number;
  height: number;
}

export interface PhysicalPosition {
  x: number;
  y: number;
}

export interface Monitor {
  name: string | null;
  position: PhysicalPosition;
  size: PhysicalSize;
  scaleFactor: number;
}

/** Creation options of a window (logical pixels); unset keys take the host's defaults. */
export interface WindowOptions {
  url?: string;
  center?: boolean;
  x?: number;
  y?: number;
  width?: number;
  height?: number;
  minWidth?: number;
  minHeight?: number;
  maxWidth?: number;
  maxHeight?: number;
  resizable?: boolean;
  title?: string;
  transparent?: boolean;
  visible?: boolean;
  decorations?: boolean;
  focus?: boolean;
  maximized?: boolean;
  alwaysOnTop?: boolean;
  skipTaskbar?: boolean;
}

export type HttpMethod = "GET" | "POST" | "PUT" | "DELETE" | "PATCH" | "HEAD" | "OPTIONS";

export type HttpBody =
  | { type: "Json"; payload: unknown }
  | { type: "Form"; payload: Record<string, string> }
  | { type: "Text"; payload: string };

export interface HttpRequest {
  method: HttpMethod | string;
  url: string;
  headers?: Record<string, string>;
  body?: HttpBody;
  /** Whole seconds, as the host reads a bare number. */
  timeout?: number;
  responseType?: "Text";
  /** Any other member reaches the host unchanged. */
  [member: string]: unknown;
}

export interface HttpResponse<T = unknown> {
  status: number;
  headers: Record<string, string>;
  data: T;
}

/** One message of a WebSocket connection, as the host's plug-in hands it over. */
export type WsMessage =
  | { type: "Text"; data: string }
  | { type: "Close"; data: { code: number; reason: string } | null }
  | { type: "Binary"; data: number[] }
  | { type: "Ping"; data: number[] }
  | { type: "Pong"; data: number[] };

/** A read failure on the connection; it is no message. */
export interface WsReadError {
  error: string;
}

export type WsListener = (message: WsMessage | WsReadError) => void;
