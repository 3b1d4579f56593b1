// The login data under "userInfo", for the views and clients that read it. Missing or unreadable
// data (not JSON, not an object) reads as no login, so no page breaks over a damaged entry.
import type { LoginData } from "@/api/types";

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

/** The hotel's name as the sidebar and the settings page show it; empty without a login. */
export function storedStoreName(): string {
  const name = storedLogin()?.user_info?.store_name;
  return typeof name === "string" ? name : "";
}
