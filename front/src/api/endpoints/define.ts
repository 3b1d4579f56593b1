// How a catalogue entry becomes a function: GET sends its fields as query parameters, POST and
// PUT as the JSON body. Nothing is checked or completed here; the types make the callers name
// every field right.
import { httpClient } from "../httpClient";
import type { ApiEnvelope } from "../types";

/** One endpoint: its request fields in, the whole envelope out. */
export type Endpoint<Req, Res> = (fields: Req) => Promise<ApiEnvelope<Res>>;

/** An endpoint without request fields. */
export type BareEndpoint<Res> = (fields?: Record<string, never>) => Promise<ApiEnvelope<Res>>;

type Fields = Record<string, unknown>;

export function get<Req extends object, Res>(path: string): Endpoint<Req, Res> {
  return (fields) => httpClient.get<Res>(path, { params: (fields ?? {}) as Fields });
}

export function post<Req extends object, Res>(path: string): Endpoint<Req, Res> {
  return (fields) => httpClient.post<Res>(path, fields ?? {});
}

export function put<Req extends object, Res>(path: string): Endpoint<Req, Res> {
  return (fields) => httpClient.put<Res>(path, fields ?? {});
}

/** A POST without request fields: an empty JSON record unless given one. */
export function postBare<Res>(path: string): BareEndpoint<Res> {
  return (fields = {}) => httpClient.post<Res>(path, fields);
}
