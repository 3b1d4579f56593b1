// Rooms and room events.
import type { ApiEnvelope, Done, LimitPaging, PageData, StoreScoped, UnixRange } from "../types";
import { get, post } from "./define";

/** One room of the store; what is sent back when rooms are chosen. */
export interface RoomRef {
  id: number | string;
  /** The address of the room's device, passed through unchanged. */
  mac: string;
  room_code: string;
}

/** One floor of GET /app/store_room_list. */
export interface FloorRooms {
  floor: string | number;
  list: RoomRef[];
}

export interface StoreRoomListRequest {
  limit: "all";
  is_device: 1;
  is_group_floor: 1;
}

/** 0 check-out, 1 stay extension, 2 late check-out, 3 guest needs, 4 wake-up timeout, 5 cleaning call. */
export type EventType = 0 | 1 | 2 | 3 | 4 | 5;

/** 0 pending, 1 handled, 2 refused. */
export type EventHandleState = 0 | 1 | 2;

export interface RoomEvent {
  id: number;
  room_code: string;
  /** Unix seconds when the room raised the event. */
  created_at: number;
  /** An EventType as the service sends it; other values are possible and shown without a name. */
  event_type: number;
  /** Type 2: id of the extension's payment order. */
  connect_id?: number | string;
  /** Type 3: JSON text of a GoodsInfo. */
  connect_data?: string;
  goods_name?: string;
  goods_num?: number | string;
  /** An EventHandleState as the service sends it. */
  is_handle: number;
  handled_name?: string;
  /** Unix seconds; 0 while unhandled. */
  handled_time?: number;
  note?: string;
}

/** What `connect_data` of a guest-needs event holds. */
export interface GoodsInfo {
  goods_name: string;
  goods_num: number | string;
}

/** The pending list: every unhandled event of the store (`is_handle` 0), not paged. */
export interface PendingEventsRequest extends StoreScoped {
  is_handle: EventHandleState;
  room_code?: string;
}

/** The records: one page of events of every type and state. */
export interface EventRecordsRequest extends LimitPaging {
  room_code?: string;
  event_type?: EventType;
  is_handle?: EventHandleState;
  time?: UnixRange;
}

export type HandleEventRequest = { id: number; result: 1 } | { id: number; result: 0; reason: string };

/** The payment of a late check-out. Every member may be missing. */
export interface PaidInfo {
  order_id?: string | number;
  /** 1 unpaid, 2 paid, 3 refunding, 4 cancelled, 5 completed. */
  paid_status?: number;
  /** 0 paid through the system's own payment service. */
  payment_plat?: number;
  /** "hour" for hours; any other value means days. */
  stay_unit?: string;
  stay_num?: number | string;
  /** 0 WeChat, 1 Alipay, 2 UnionPay. */
  payment_type?: number;
  paid_fee?: number | string;
  room_code?: string;
}

/** A pending event's `connect_id` as `order_id`, or a reminder answer's `id`. */
export type PaidInfoRequest = { order_id: number | string } | { id: number | string };

export const getStoreRoomList = get<StoreRoomListRequest, FloorRooms[]>("/app/store_room_list");

const eventList = get<PendingEventsRequest | EventRecordsRequest, unknown>("/reception/eventList");
/** The pending list (no `page`) answers with the rows; the records (paged) with PageData. */
export function getEventList(fields: PendingEventsRequest): Promise<ApiEnvelope<RoomEvent[]>>;
export function getEventList(fields: EventRecordsRequest): Promise<ApiEnvelope<PageData<RoomEvent>>>;
export function getEventList(fields: PendingEventsRequest | EventRecordsRequest) {
  return eventList(fields);
}

export const handleEvent = post<HandleEventRequest, Done>("/reception/handleEvent");
export const getPaidInfo = get<PaidInfoRequest, PaidInfo>("/reception/paidInfo");
