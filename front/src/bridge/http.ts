// Native HTTP through the host (its scope decides which addresses are reachable).
import { call } from "./host";
import type { HttpRequest, HttpResponse } from "./types";

/** Resolves with status, headers and data for any HTTP status; rejects with the host's text
 *  when the transfer itself fails (no connection, time-out, address outside the scope). */
export function httpRequest<T = unknown>(request: HttpRequest): Promise<HttpResponse<T>> {
  const args: Record<string, unknown> = { method: request.method, url: request.url };
  if (request.headers !== undefined) args.headers = request.headers;
  if (request.body !== undefined) args.body = request.body;
  if (request.timeout !== undefined) args.timeout = request.timeout;
  if (request.responseType !== undefined) args.responseType = request.responseType;
  return call<HttpResponse<T>>("http.request", args);
}
