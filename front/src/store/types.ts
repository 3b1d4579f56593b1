// Records the stores hold, as the service sends them (defined with their endpoints). The stores
// read only a room event's `event_type`; the pages read the rest.
export type { Complaint, RoomEvent } from "@/api/types";

/** The value kept under "SETTING_STORE". */
export interface PersistedSettings {
  startOnWindows: boolean;
  floatingWindow: boolean;
  voice: boolean;
}

/** The `data` member of a "new_room_events" or "new_complain" frame. */
export interface PushPayload<T> {
  data: T;
}

/** The pushed record, or undefined when the push carries none. */
export function pushedRecord<T>(payload: unknown): T | undefined {
  if (typeof payload !== "object" || payload === null) return undefined;
  const record = (payload as { data?: unknown }).data;
  if (typeof record !== "object" || record === null || Array.isArray(record)) return undefined;
  return record as T;
}

/** Request fields a caller passes to a load: only a plain object adds anything. */
export function extraFields<T extends object>(extra: unknown): Partial<T> {
  return typeof extra === "object" && extra !== null && !Array.isArray(extra) ? (extra as Partial<T>) : {};
}
