// The hotel service's HTTP API: the client, its error type and one function per endpoint.
export { httpClient, HttpClient, LOGIN_STORAGE_KEY, setAuthToken } from "./httpClient";
export type { HttpDefaults, RequestOptions } from "./httpClient";
export { HttpError } from "./httpError";
export { stringifyQuery } from "./stringifyQuery";
export { errorText, showError } from "./showError";
export * from "./endpoints";
export type * from "./types";
