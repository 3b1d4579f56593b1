// The one reader of the login data under "userInfo", for every view, store and client. Missing or
// unreadable data (not JSON, not an object) reads as no login, so no page breaks over a damaged
// entry.
import type { LoginData, StoreId } from "@/api/types";

export const LOGIN_STORAGE_KEY = "userInfo";

export function storedLogin(): Partial<LoginData> | undefined {
  try {
    const raw = localStorage.getItem(LOGIN_STORAGE_KEY);
    if (raw === null || raw === "") return undefined;
    const login: unknown = JSON.parse(raw);
    return login !== null && typeof login === "object" ? (login as Partial<LoginData>) : undefined;
  } catch {
    return undefined;
  }
}

function isStoreId(value: unknown): value is StoreId {
  return typeof value === "number" || (typeof value === "string" && value !== "");
}

/** `user_info.store_id` of the stored login at the moment of the call, as every request that
 *  names a store sends it; undefined without a (readable) login, and the client then leaves it
 *  out. */
export function storedStoreId(): StoreId | undefined {
  const id: unknown = storedLogin()?.user_info?.store_id;
  return isStoreId(id) ? id : undefined;
}

/** `user_info.uuid` of the stored login (sent as `user_id` when an announcement is saved). */
export function storedUserUuid(): string | undefined {
  const uuid: unknown = storedLogin()?.user_info?.uuid;
  return typeof uuid === "string" ? uuid : undefined;
}

/** The hotel's name as the sidebar and the settings page show it; empty without a login. */
export function storedStoreName(): string {
  const name = storedLogin()?.user_info?.store_name;
  return typeof name === "string" ? name : "";
}
