/**
 * A stand-in for the hotel service behind the fake host's HTTP operation, for page tests:
 *
 *   const service = fakeService({
 *     "GET /reception/eventList": () => ({ data: rows }),          // code 200, message "ok"
 *     "POST /reception/handleEvent": () => ({ code: 50010, message: "忙" }),
 *     "GET /reception/paidInfo": ({ query }) => service.later(query.order_id),  // answered by hand
 *   });
 *   installFakeHost({ label: "layout", http: service.http });
 *   service.calls("POST /reception/handleEvent")   // [{ query, body }]
 *   service.answer(key, { data })                  // settles a held answer
 *
 * A route answers with envelope members (code defaults to 200), or with a promise of them.
 */
import type { HttpRequest, HttpResponse } from "@/bridge/types";

export interface ServiceCall {
  route: string;
  /** Query parameters; repeated names (time[]) give arrays. */
  query: Record<string, string | string[]>;
  body: unknown;
}

export interface Envelope {
  code?: number;
  message?: string;
  data?: unknown;
}

export type Route = (call: ServiceCall) => Envelope | Promise<Envelope>;

export interface FakeService {
  http: (request: HttpRequest) => Promise<HttpResponse>;
  /** Every call so far, or those of one route ("GET /path"). */
  calls: (route?: string) => ServiceCall[];
  /** An answer held until `answer(key, …)` settles it. */
  later: (key: unknown) => Promise<Envelope>;
  answer: (key: unknown, envelope: Envelope) => void;
  routes: Record<string, Route>;
}

function parseQuery(search: string): Record<string, string | string[]> {
  const query: Record<string, string | string[]> = {};
  for (const [name, value] of new URLSearchParams(search)) {
    const previous = query[name];
    if (previous === undefined) query[name] = value;
    else query[name] = Array.isArray(previous) ? [...previous, value] : [previous, value];
  }
  return query;
}

export function fakeService(routes: Record<string, Route>): FakeService {
  const made: ServiceCall[] = [];
  const held = new Map<string, (envelope: Envelope) => void>();
  return {
    routes,
    calls: (route) => made.filter((c) => route === undefined || c.route === route),
    later: (key) => new Promise<Envelope>((resolve) => held.set(String(key), resolve)),
    answer: (key, envelope) => {
      const resolve = held.get(String(key));
      if (!resolve) throw new Error(`no answer held for ${String(key)}`);
      held.delete(String(key));
      resolve(envelope);
    },
    http: async (request) => {
      const url = new URL(request.url);
      const route = `${request.method} ${url.pathname}`;
      const call: ServiceCall = { route, query: parseQuery(url.search), body: request.body?.payload };
      made.push(call);
      const handler = routes[route];
      if (!handler) return { status: 404, headers: {}, data: "" };
      const envelope = await handler(call);
      return {
        status: 200,
        headers: {},
        data: JSON.stringify({ code: 200, message: "ok", data: null, ...envelope }),
      };
    },
  };
}
