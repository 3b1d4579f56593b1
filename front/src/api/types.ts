// Shapes shared by every endpoint: the envelope, the stored login data and the two paged forms.
// The records and request fields of each endpoint live beside it, in endpoints/<domain>.ts.

/** The JSON object every service answer carries as its body. */
export interface ApiEnvelope<T = unknown> {
  /** 200 on success; 40001 and 40002 mean the login has expired. */
  code: number;
  message: string;
  data: T;
}

/** The hotel's store as the service numbers it. */
export type StoreId = number | string;

export interface UserInfo {
  store_id: StoreId;
  store_name: string;
  uuid: string;
}

export interface StoreRef {
  store_id: StoreId;
}

/** Stored whole, as JSON, under the local-storage key "userInfo". */
export interface LoginData {
  /** The login token in protected form (never the plain token). */
  token: string;
  uuid: string;
  user_info: UserInfo;
  store: StoreRef;
}

/** `store_id` as a request carries it: the stored login's, or undefined without a login (the
 *  client then leaves it out). The key is required so that no caller forgets it. */
export interface StoreScoped {
  store_id: StoreId | undefined;
}

/** A list paged by `page` and `limit` answers with this `data`. */
export interface PageData<T> {
  data: T[];
  total: number;
}

/** A list paged by `page` and `page_size` answers with this `data`. */
export interface PageRows<T> {
  rows: T[];
  total: number;
}

/** Request fields of a list paged by `page` and `limit`. */
export interface LimitPaging extends StoreScoped {
  page: number;
  limit: number;
}

/** Request fields of a list paged by `page` and `page_size`. A page change also sends `limit`
 *  with the same value. */
export interface PageSizePaging extends StoreScoped {
  page: number;
  page_size: number;
  limit?: number;
}

/** A range of two Unix-second values, start first (sent as time[]=a&time[]=b). */
export type UnixRange = [number, number];

/** A range of two "yyyy-MM-dd hh:mm" texts, start first. */
export type TextRange = [string, string];

/** The answer of a change whose caller shows the envelope's `message` or only checks `code`. */
export type Done = unknown;

export type * from "./endpoints/signIn";
export type * from "./endpoints/rooms";
export type * from "./endpoints/complaints";
export type * from "./endpoints/reminders";
export type * from "./endpoints/announcements";
export type * from "./endpoints/checkins";
export type * from "./endpoints/uploads";
