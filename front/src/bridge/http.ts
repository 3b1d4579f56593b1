// Native HTTP through the host (its scope decides which addresses are reachable).
import { call } from "./host";
import type { HttpRequest, HttpResponse } from "./types";

/** Resolves with status, headers and data for any HTTP status; rejects with the host's text
 *  when the transfer itself fails (no connection, time-out, address outside the scope). */
export function httpRequest<T = unknown>(request: HttpRequest): Promise<HttpResponse<T>> {
  // Absent members are left out; every member given, known to the host or not, goes as it is.
  const args: Record<string, unknown> = {};
  for (const [name, value] of Object.entries(request)) if (value !== undefined) args[name] = value;
  return call<HttpResponse<T>>("http.request", args);
}
