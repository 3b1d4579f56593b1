// In-page hub for the real-time channel: the client's "onopen"/"onclose" notices and every
// message type the service pushes share one name space.

// `any` so that stores can register handlers typed for the frames they expect.
export type HubMethod = (data?: any) => void;

export interface HubListener {
  type: string;
  method: HubMethod;
}

export class EventHub {
  /** Listeners in order of registration. */
  _listener: HubListener[] = [];

  on(type: string, method: HubMethod): void {
    this._listener.push({ type, method });
  }

  /** Calls every listener of `type`, in order of registration, before returning. */
  emit(type: string, data?: unknown): void {
    const matching = this._listener.filter((l) => l.type === type);
    for (const l of matching) l.method(data);
  }

  /** Removes the listeners of `type` registered with `method`, or all of `type` without one. */
  off(type: string, method?: HubMethod): void {
    this._listener = this._listener.filter(
      (l) => l.type !== type || (method !== undefined && l.method !== method),
    );
  }
}

export const socketHub = new EventHub();
