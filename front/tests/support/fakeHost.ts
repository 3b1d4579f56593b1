/**
 * In-memory stand-in for the host, for tests. It installs a window.__KESTROVA__ that speaks the
 * same protocol as the injected object (invoke / listen / onDeliver / __deliver) and answers the
 * operations from its own tables:
 *
 *   const host = installFakeHost({
 *     label: "layout",                       // window running this page
 *     windows: ["login", "small"],           // other windows that exist
 *     commands: { protect_token: ({ value }) => `p:${value}` },
 *     http: (req) => ({ status: 200, headers: {}, data: '{"code":200}' }),
 *     websocket: { connect: (url) => { if (down) throw "connection refused"; } },
 *   });
 *   ...
 *   host.emitFrom("small", "floating", "kf");   // an event emitted by another window
 *   host.deliverWs(id, { type: "Text", data: "{}" });
 *   await host.idle();                          // wait for scheduled deliveries (created, move)
 *   expect(host.calls.map((c) => c.op)).toEqual([...]);
 *   host.uninstall();                           // or uninstallFakeHost() in afterEach
 *
 * Handlers may return values or promises, and fail by throwing a string (the host's error text).
 * failNext(op, text) makes the next call of an op reject. Events follow the host's target rule:
 * a listener without a target hears every window, one with a target only that window.
 */
import type {
  HostEvent,
  HttpRequest,
  HttpResponse,
  InjectedHost,
  Monitor,
  PhysicalPosition,
  PhysicalSize,
  WindowOptions,
  WsMessage,
} from "@/bridge/types";

export type CommandHandler = (args: Record<string, unknown>) => unknown;
export type HttpHandler = (request: HttpRequest) => HttpResponse | Promise<HttpResponse>;

export interface FakeWebSocketHandlers {
  /** Throw (a string) to refuse the connection. */
  connect?: (url: string) => void | Promise<void>;
  /** Throw (a string) to fail the send. */
  send?: (id: number, text: string) => void | Promise<void>;
}

export interface FakeHostOptions {
  /** Label of the window running the page; default "login". */
  label?: string;
  /** Other windows that exist from the start. */
  windows?: string[];
  commands?: Record<string, CommandHandler>;
  http?: HttpHandler;
  websocket?: FakeWebSocketHandlers;
  /** Return an error text to make the creation of a window fail (reported as kestrova://error). */
  createWindow?: (label: string, options: WindowOptions) => string | void;
  version?: string;
  name?: string;
  arch?: string;
  platform?: string;
  monitor?: Monitor | null;
}

export interface FakeWindow {
  label: string;
  options: WindowOptions;
  visible: boolean;
  minimized: boolean;
  maximized: boolean;
  focused: boolean;
  closed: boolean;
  position: PhysicalPosition;
  size: PhysicalSize;
}

export interface FakeSocket {
  id: number;
  url: string;
  sent: string[];
}

export interface FakeCall {
  op: string;
  args: Record<string, unknown>;
}

const WINDOW_BOOL_OPS = new Set(["isVisible", "isMinimized", "isMaximized"]);

export class FakeHost {
  readonly calls: FakeCall[] = [];
  readonly windows = new Map<string, FakeWindow>();
  readonly sockets = new Map<number, FakeSocket>();
  readonly opened: string[] = [];
  readonly notifications: { title: string; body?: string }[] = [];
  exitCode: number | null = null;

  private readonly listeners = new Map<number, { event: string; target: string | null }>();
  private readonly pageHandlers = new Map<number, (event: HostEvent) => void>();
  private readonly receivers = new Map<string, ((data: unknown) => void)[]>();
  private readonly failures = new Map<string, string[]>();
  private readonly scheduled = new Set<Promise<void>>();
  private nextListenerId = 1;
  private nextSocketId = 1;
  readonly injected: InjectedHost;

  constructor(readonly options: FakeHostOptions = {}) {
    const label = options.label ?? "login";
    this.addWindow(label, { url: "/" });
    for (const other of options.windows ?? []) this.addWindow(other, { url: "/" });
    this.injected = this.makeInjected(label);
  }

  get label(): string {
    return this.injected.label;
  }

  addWindow(label: string, options: WindowOptions, visible = true): FakeWindow {
    const w: FakeWindow = {
      label,
      options,
      visible: options.visible ?? visible,
      minimized: false,
      maximized: false,
      focused: false,
      closed: false,
      position: { x: options.x ?? 0, y: options.y ?? 0 },
      size: { width: options.width ?? 800, height: options.height ?? 600 },
    };
    this.windows.set(label, w);
    return w;
  }

  /** Makes the next call of `op` reject with `text`. */
  failNext(op: string, text: string): void {
    const queue = this.failures.get(op) ?? [];
    queue.push(text);
    this.failures.set(op, queue);
  }

  /** Ops called so far, in order, optionally only those starting with a prefix. */
  ops(prefix = ""): string[] {
    return this.calls.map((c) => c.op).filter((op) => op.startsWith(prefix));
  }

  /** Delivers an event as if window `from` had emitted it. */
  emitFrom(from: string, event: string, payload: unknown = null): void {
    for (const [id, l] of this.listeners) {
      if (l.event !== event) continue;
      if (l.target !== null && l.target !== from) continue;
      this.injected.__deliver("event", { event, id, payload, windowLabel: from });
    }
  }

  /** Number of live subscriptions to an event (all targets). */
  listenerCount(event: string): number {
    let n = 0;
    for (const l of this.listeners.values()) if (l.event === event) n++;
    return n;
  }

  /** Pushes one message of connection `id` to the page. */
  deliverWs(id: number, message: WsMessage): void {
    this.injected.__deliver("websocket", { id, message });
  }

  /** Reports a read failure on connection `id`. */
  failWs(id: number, error: string): void {
    this.injected.__deliver("websocket", { id, error });
  }

  /** The host moves a window (as the user dragging it would) and reports the move. */
  moveWindow(label: string, position: PhysicalPosition): void {
    const w = this.windows.get(label);
    if (w) w.position = { ...position };
    this.emitFrom(label, "kestrova://move", { ...position });
  }

  /** Resolves once every delivery the fake has scheduled (created/error, move) has run. */
  async idle(): Promise<void> {
    while (this.scheduled.size > 0) await Promise.all([...this.scheduled]);
  }

  install(): this {
    window.__KESTROVA__ = this.injected;
    current = this;
    return this;
  }

  uninstall(): void {
    if (window.__KESTROVA__ === this.injected) delete window.__KESTROVA__;
    if (current === this) current = null;
  }

  private later(fn: () => void): void {
    const p = new Promise<void>((resolve) => setTimeout(resolve, 0)).then(fn);
    this.scheduled.add(p);
    void p.finally(() => this.scheduled.delete(p));
  }

  // The page side, as the injected script has it.
  private makeInjected(label: string): InjectedHost {
    const host: InjectedHost = {
      label,
      invoke: async (op, args) => {
        await Promise.resolve();
        try {
          return await this.handle(op, args ?? {});
        } catch (reason) {
          throw new Error(typeof reason === "string" ? reason : String(reason));
        }
      },
      listen: async (event, handler, target) => {
        const id = (await host.invoke("event.listen", { event, target: target ?? null })) as number;
        this.pageHandlers.set(id, handler);
        return async () => {
          this.pageHandlers.delete(id);
          await host.invoke("event.unlisten", { id });
        };
      },
      onDeliver: (kind, handler) => {
        const list = this.receivers.get(kind) ?? [];
        list.push(handler);
        this.receivers.set(kind, list);
      },
      __deliver: (kind, data) => {
        if (kind === "event") {
          const e = data as HostEvent;
          this.pageHandlers.get(e.id)?.(e);
          return;
        }
        for (const r of this.receivers.get(kind) ?? []) r(data);
      },
    };
    return host;
  }

  private async handle(op: string, args: Record<string, unknown>): Promise<unknown> {
    this.calls.push({ op, args });
    const failure = this.failures.get(op)?.shift();
    if (failure !== undefined) throw failure;
    const dot = op.indexOf(".");
    const module = dot < 0 ? op : op.slice(0, dot);
    const name = dot < 0 ? "" : op.slice(dot + 1);
    switch (module) {
      case "command":
        return this.command(args);
      case "app":
        if (name === "version") return this.options.version ?? "1.0.3";
        if (name === "name") return this.options.name ?? "Kestrova助手";
        break;
      case "os":
        if (name === "arch") return this.options.arch ?? "x86_64";
        if (name === "platform") return this.options.platform ?? "linux";
        break;
      case "event":
        return this.event(name, args);
      case "window":
        return this.window(name, args);
      case "process":
        if (name === "exit") {
          this.exitCode = Number(args.code);
          return new Promise(() => undefined);
        }
        break;
      case "shell":
        if (name === "open") {
          this.opened.push(String(args.path));
          return null;
        }
        break;
      case "notification":
        if (name === "isPermissionGranted") return true;
        if (name === "requestPermission") return "granted";
        if (name === "send") {
          this.notifications.push({ title: String(args.title), body: args.body as string | undefined });
          return null;
        }
        break;
      case "http":
        if (name === "request") {
          if (!this.options.http) throw "no http handler in the fake host";
          return this.options.http(args as unknown as HttpRequest);
        }
        break;
      case "websocket":
        return this.websocket(name, args);
      default:
        throw `module not offered: ${module}`;
    }
    throw `unknown operation: ${op}`;
  }

  private command(args: Record<string, unknown>): unknown {
    const name = String(args.name);
    const handler = this.options.commands?.[name];
    if (!handler) throw `command ${name} not found`;
    return handler((args.args as Record<string, unknown>) ?? {});
  }

  private event(name: string, args: Record<string, unknown>): unknown {
    switch (name) {
      case "listen": {
        const id = this.nextListenerId++;
        const target = typeof args.target === "string" ? args.target : null;
        this.listeners.set(id, { event: String(args.event), target });
        return id;
      }
      case "unlisten":
        this.listeners.delete(Number(args.id));
        return null;
      case "emit":
        this.emitFrom(this.label, String(args.event), args.payload ?? null);
        return null;
    }
    throw `unknown operation: event.${name}`;
  }

  private window(name: string, args: Record<string, unknown>): unknown {
    if (name === "create") {
      const label = String(args.label);
      const options = (args.options ?? {}) as WindowOptions;
      const refused =
        this.windows.has(label) ? `a window labelled ${label} already exists` : this.options.createWindow?.(label, options);
      if (!refused) this.addWindow(label, { ...options });
      this.later(() =>
        refused
          ? this.emitFrom(label, "kestrova://error", refused)
          : this.emitFrom(label, "kestrova://created", null),
      );
      return null;
    }
    if (name === "exists") return this.windows.has(String(args.label));
    if (name === "labels") return [...this.windows.keys()];
    const label = typeof args.label === "string" ? args.label : this.label;
    const w = this.windows.get(label);
    if (!w) throw `window not found: ${label}`;
    if (WINDOW_BOOL_OPS.has(name)) {
      if (name === "isVisible") return w.visible;
      if (name === "isMinimized") return w.minimized;
      return w.maximized;
    }
    switch (name) {
      case "show":
        w.visible = true;
        return null;
      case "hide":
        w.visible = false;
        return null;
      case "close":
        w.closed = true;
        this.windows.delete(label);
        return null;
      case "setFocus":
        w.focused = true;
        return null;
      case "minimize":
        w.minimized = true;
        return null;
      case "unminimize":
        w.minimized = false;
        return null;
      case "maximize":
        w.maximized = true;
        return null;
      case "unmaximize":
        w.maximized = false;
        return null;
      case "toggleMaximize":
        w.maximized = !w.maximized;
        return null;
      case "startDrag":
        return null;
      case "outerSize":
        return { ...w.size };
      case "outerPosition":
        return { ...w.position };
      case "setPosition": {
        const position = { x: Number(args.x), y: Number(args.y) };
        w.position = position;
        this.later(() => this.emitFrom(label, "kestrova://move", { ...position }));
        return null;
      }
      case "currentMonitor":
        return this.options.monitor === undefined
          ? { name: "fake", position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 }
          : this.options.monitor;
    }
    throw `unknown operation: window.${name}`;
  }

  private async websocket(name: string, args: Record<string, unknown>): Promise<unknown> {
    if (name === "connect") {
      const url = String(args.url);
      await this.options.websocket?.connect?.(url);
      const id = this.nextSocketId++;
      this.sockets.set(id, { id, url, sent: [] });
      return id;
    }
    if (name === "send") {
      const id = Number(args.id);
      const socket = this.sockets.get(id);
      if (!socket) throw `connection ${id} not found`;
      const message = args.message as { type: string; data: unknown };
      const text = String(message?.data);
      await this.options.websocket?.send?.(id, text);
      socket.sent.push(text);
      return null;
    }
    throw `unknown operation: websocket.${name}`;
  }
}

let current: FakeHost | null = null;

/** Installs a fresh fake host as window.__KESTROVA__ (replacing any installed one). */
export function installFakeHost(options: FakeHostOptions = {}): FakeHost {
  current?.uninstall();
  return new FakeHost(options).install();
}

/** Removes the installed fake host, leaving the page without a host. */
export function uninstallFakeHost(): void {
  current?.uninstall();
  delete window.__KESTROVA__;
}
