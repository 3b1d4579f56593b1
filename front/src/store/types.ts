// Records the stores hold, as the service sends them. The stores read only a room event's
// `event_type`; the pages read the rest.

export interface RoomEvent {
  id: number;
  room_code: string;
  /** Unix seconds when the room raised the event. */
  created_at: number;
  /** 0 check-out, 1 stay extension, 2 late check-out, 3 guest needs, 4 wake-up timeout, 5 cleaning call. */
  event_type: number;
  /** Type 2: id of the extension's payment order. */
  connect_id?: number | string;
  /** Type 3: JSON text {goods_name, goods_num}. */
  connect_data?: string;
  goods_name?: string;
  goods_num?: number | string;
  /** 0 pending, 1 handled, 2 refused. */
  is_handle: number;
  handled_name?: string;
  /** Unix seconds; 0 while unhandled. */
  handled_time?: number;
  note?: string;
}

export interface Complaint {
  id: number;
  room_code: string;
  complain_no: string;
  /** Unix seconds. */
  create_time: number;
  /** 0 pending, 1 accepted, 2 handled, 3 refused. */
  is_handle: number;
  complain_info: string;
  /** Address of the guest's recording. */
  complain_voice: string;
}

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
export function extraFields(extra: unknown): Record<string, unknown> {
  return typeof extra === "object" && extra !== null && !Array.isArray(extra)
    ? (extra as Record<string, unknown>)
    : {};
}
