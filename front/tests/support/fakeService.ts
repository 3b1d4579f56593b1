// A fake hotel service behind the fake host, for page tests: answers by "METHOD /path" with the
// request's fields (query for GET, JSON body otherwise) and records every request.
import type { HttpRequest, HttpResponse } from "@/bridge";
import { installFakeHost } from "./fakeHost";

export interface ServiceCall {
  method: string;
  path: string;
  query: string;
  body: unknown;
}

/** An answer: the envelope's data (code 200), an envelope of its own, or a promise of either. */
export type Route = (call: ServiceCall) => unknown;

export const envelope = (code: number, message: string, data: unknown = null) => ({ __envelope: { code, message, data } });

/** A success with its own message (the page shows it in a toast). */
export const ok = (data: unknown = null, message = "success") => envelope(200, message, data);

export function installFakeService(routes: Record<string, Route>, label = "layout") {
  const calls: ServiceCall[] = [];
  installFakeHost({
    label,
    http: async (req: HttpRequest): Promise<HttpResponse> => {
      const url = new URL(req.url);
      const call: ServiceCall = {
        method: req.method,
        path: url.pathname,
        query: url.search.slice(1),
        body: req.body && "payload" in req.body ? req.body.payload : undefined,
      };
      calls.push(call);
      const route = routes[`${req.method} ${url.pathname}`];
      const answer: unknown = route ? await route(call) : envelope(404, "接口不存在");
      const wrapped =
        answer !== null && typeof answer === "object" && "__envelope" in answer
          ? (answer as { __envelope: unknown }).__envelope
          : { code: 200, message: "success", data: answer ?? null };
      return { status: 200, headers: {}, data: JSON.stringify(wrapped) };
    },
  });
  return {
    calls,
    of: (method: string, path: string) => calls.filter((c) => c.method === method && c.path === path),
  };
}

/** A promise with its resolve and reject, to hold an answer back. */
export function deferred<T = unknown>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/**
 * Answers a route holds back until the test gives them, by key: a route returns `later(key)`, and
 * `answer(key, value)` lets that call's answer through.
 */
export function heldAnswers() {
  const held = new Map<string, ReturnType<typeof deferred>>();
  return {
    later(key: unknown): Promise<unknown> {
      const answer = deferred();
      held.set(String(key), answer);
      return answer.promise;
    },
    answer(key: unknown, value: unknown): void {
      held.get(String(key))?.resolve(value);
    },
  };
}
