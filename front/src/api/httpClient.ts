// The page's one client of the hotel service's HTTP API. Every request goes through the host's
// native HTTP operation; the answer's envelope becomes the resolved value or an HttpError.
import { httpRequest, invoke, type HttpBody, type HttpResponse } from "@/bridge";
import { config } from "@/config";
import { HttpError } from "./httpError";
import { stringifyQuery } from "./stringifyQuery";
import { LOGIN_STORAGE_KEY, storedLogin } from "@/utils/login";
import type { ApiEnvelope } from "./types";

export { LOGIN_STORAGE_KEY };

export interface HttpDefaults {
  baseURL: string;
  method: string;
  timeout: number;
  headers: Record<string, string>;
}

export interface RequestOptions {
  /** Query record of a GET request. */
  params?: Record<string, unknown>;
  /** Extra headers for this request only. */
  headers?: Record<string, string>;
  [member: string]: unknown;
}

const EXPIRED_CODES = new Set<unknown>([40001, 40002]);

function statusText(status: number): string {
  if (status === 401) return "登录失效";
  if (status === 429) return "请求过于频繁，请稍后再试";
  return "请求失败，未知错误";
}

function isFormData(body: unknown): body is FormData {
  return typeof FormData !== "undefined" && body instanceof FormData;
}

/** The form's text fields. A file cannot travel through the host's form body (it would arrive as
 *  its name only), so a form holding one is refused before anything is sent. */
function formPayload(form: FormData): Record<string, string> {
  const payload: Record<string, string> = {};
  form.forEach((value, key) => {
    if (typeof value !== "string") {
      throw new Error(`form field "${key}" holds a file: file uploads are not supported by this client`);
    }
    payload[key] = value;
  });
  return payload;
}

/** Reads the answer text; a success with a body that is not JSON fails the request. */
function parseBody(response: HttpResponse<unknown>): unknown {
  const success = response.status >= 200 && response.status <= 299;
  const text = response.data;
  if (typeof text !== "string") return text;
  if (text === "" && success) return {};
  try {
    return JSON.parse(text);
  } catch {
    if (success) throw new Error("response body is not valid JSON");
    return text;
  }
}

// Settles once the authorization header has been restored from the stored login (or not).
let restoreSettled: Promise<void> = Promise.resolve();
// Set when a login hands over a token, so that a restore still running does not overwrite it.
let tokenSetSinceLoad = false;

export class HttpClient {
  defaults: HttpDefaults;

  constructor(defaults: HttpDefaults) {
    this.defaults = defaults;
  }

  get<T = unknown>(path: string, options: RequestOptions = {}): Promise<ApiEnvelope<T>> {
    return this._request<T>(path, "GET", undefined, options);
  }

  post<T = unknown>(path: string, body?: unknown, options: RequestOptions = {}): Promise<ApiEnvelope<T>> {
    return this._request<T>(path, "POST", body, options);
  }

  put<T = unknown>(path: string, body?: unknown, options: RequestOptions = {}): Promise<ApiEnvelope<T>> {
    return this._request<T>(path, "PUT", body, options);
  }

  async _request<T = unknown>(
    path: string,
    method: string,
    body?: unknown,
    options: RequestOptions = {},
  ): Promise<ApiEnvelope<T>> {
    const form = isFormData(body);
    const { params, headers: extraHeaders, ...passThrough } = options;
    let target = path;
    if (method === "GET" && params !== undefined) target += "?" + stringifyQuery(params);
    let requestBody: HttpBody | undefined;
    if (method !== "GET" && body !== undefined) {
      requestBody = form ? { type: "Form", payload: formPayload(body) } : { type: "Json", payload: body };
    }

    // Held until the restore has settled, so the request carries the restored header.
    await restoreSettled;

    const headers: Record<string, string> = { ...this.defaults.headers, ...extraHeaders };
    if (method !== "GET" && !form) headers["Content-Type"] = "application/json";

    // The defaults, then the method, then every other member of the options (no endpoint passes
    // one), then the headers; the host reads what it knows and ignores the rest.
    const { baseURL, ...request } = { ...this.defaults, method, ...passThrough, headers };

    // A failed transfer rejects here with the host's error text.
    const response = await httpRequest<unknown>({
      ...request,
      url: baseURL + target,
      body: requestBody,
      responseType: "Text",
    });
    const parsed = parseBody(response);

    if (response.status >= 400) throw new HttpError(response.status, statusText(response.status));

    const envelope = (typeof parsed === "object" && parsed !== null ? parsed : {}) as Partial<ApiEnvelope<T>>;
    if (envelope.code === 200) return envelope as ApiEnvelope<T>;
    if (EXPIRED_CODES.has(envelope.code)) {
      localStorage.removeItem(LOGIN_STORAGE_KEY);
      throw new HttpError(envelope.code, "登录失效，请重新登录！");
    }
    const message = envelope.message;
    throw new HttpError(envelope.code, typeof message === "string" ? message : message == null ? "" : String(message));
  }
}

export const httpClient = new HttpClient({
  baseURL: config.apiBase,
  method: "GET",
  // The host reads a bare number as whole seconds: 5 means five seconds.
  timeout: 5,
  headers: { "User-Agent": typeof navigator !== "undefined" ? navigator.userAgent : "" },
});

function applyToken(token: string): void {
  httpClient.defaults.headers.Authorization = "Bearer" + token;
}

/** Sets the authorization header from a plain login token; an empty or missing token changes
 *  nothing. */
export function setAuthToken(token?: string | null): void {
  if (typeof token !== "string" || token === "") return;
  tokenSetSinceLoad = true;
  applyToken(token);
}

function storedToken(): string | null {
  const token: unknown = storedLogin()?.token;
  return typeof token === "string" && token !== "" ? token : null;
}

// Restores the header from the stored login once per page load. The token and the command's
// answer are never logged or shown; a refusal leaves the header unset.
async function restoreToken(): Promise<void> {
  const token = storedToken();
  if (token === null) return;
  try {
    const plain = await invoke<unknown>("unprotect_token", { value: token });
    if (!tokenSetSinceLoad && typeof plain === "string" && plain !== "") applyToken(plain);
  } catch {
    // Requests go without Authorization; the service answers with its expiry code.
  }
}

restoreSettled = restoreToken();
