/**
 * A stand-in for the hotel service behind the fake host, for page tests: each route answers one
 * method and path with an envelope (or throws a string: the host's text of a failed transfer),
 * and every request is kept with its path, query and JSON body.
 *
 *   const service = installFakeService({
 *     "GET /reception/remindList": () => ok({ data: rows, total: 1 }),
 *     "PUT /reception/cancelRemind": () => ok(null, "取消成功"),
 *   });
 *   expect(service.seen("PUT /reception/cancelRemind")).toEqual([{ ..., body: { id: 7 } }]);
 */
import type { HttpRequest } from "@/bridge";
import { installFakeHost, type FakeHost } from "./fakeHost";

export interface SeenRequest {
  method: string;
  path: string;
  /** The query text as sent, without "?". */
  query: string;
  /** The JSON body, if any. */
  body: unknown;
}

export interface Envelope {
  code: number;
  message: string;
  data: unknown;
}

export type Route = (request: SeenRequest) => Envelope | Promise<Envelope>;

export const ok = (data: unknown = null, message = "success"): Envelope => ({ code: 200, message, data });
export const refused = (code: number, message: string): Envelope => ({ code, message, data: null });

export interface FakeService {
  host: FakeHost;
  all: SeenRequest[];
  /** The requests of one route ("GET /path"), in order. */
  seen: (route: string) => SeenRequest[];
  /** Replaces or adds a route. */
  route: (key: string, answer: Route) => void;
}

function seenOf(req: HttpRequest): SeenRequest {
  const url = new URL(req.url);
  return {
    method: req.method,
    path: url.pathname,
    query: url.search.replace(/^\?/, ""),
    body: req.body?.type === "Json" ? req.body.payload : undefined,
  };
}

export function installFakeService(routes: Record<string, Route>, label = "layout"): FakeService {
  const table = new Map(Object.entries(routes));
  const all: SeenRequest[] = [];
  const host = installFakeHost({
    label,
    http: async (req) => {
      const seen = seenOf(req);
      all.push(seen);
      const answer = table.get(`${seen.method} ${seen.path}`);
      if (!answer) return { status: 404, headers: {}, data: JSON.stringify(refused(404, "接口不存在")) };
      return { status: 200, headers: {}, data: JSON.stringify(await answer(seen)) };
    },
  });
  return {
    host,
    all,
    seen: (key) => all.filter((r) => `${r.method} ${r.path}` === key),
    route: (key, answer) => table.set(key, answer),
  };
}

/** A promise with its resolve at hand, to hold an answer back. */
export function deferred<T>(): { promise: Promise<T>; resolve: (value: T) => void } {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => {
    resolve = r;
  });
  return { promise, resolve };
}
