// Check-out reminders and the rooms' answers.
import type { Done, LimitPaging, PageData, StoreScoped, UnixRange } from "../types";
import type { RoomRef } from "./rooms";
import { get, post, put } from "./define";

/** 0 waiting to be sent, 1 sent, 2 cancelled. */
export type RemindState = 0 | 1 | 2;

export interface Remind {
  id: number;
  /** The room codes joined by ",". */
  room_codes: string;
  /** Unix seconds as received; the list replaces it by its display text. */
  send_time: number | string;
  out_num: number;
  continue_num: number;
  delay_num: number;
  user_name: string;
  /** A RemindState as the service sends it. */
  status: number;
}

/** 0 no answer, 1 check-out, 2 stay extension, 3 late check-out. */
export type ResponseState = 0 | 1 | 2 | 3;

export interface RemindResponse {
  id: number;
  room_code: string;
  /** Unix seconds as received; the details page replaces it by its display text. */
  response_at: number | string;
  /** A ResponseState as the service sends it. */
  response_status: number;
}

export interface RemindListRequest extends LimitPaging {
  /** The room number as typed, as text: "0301" must reach the service with its leading zero. */
  room_code?: string;
  status?: RemindState;
  time?: UnixRange;
}

export interface RemindInfoRequest {
  id: number | string;
  room_code?: string;
  response_status?: ResponseState;
}

export interface ResendRemindRequest {
  id: number;
  status: number;
}

export interface AddRemindRequest extends StoreScoped {
  /** Unix seconds, whole minutes. */
  send_time: number;
  room_info: RoomRef[] | "all";
}

export const getRemindList = get<RemindListRequest, PageData<Remind>>("/reception/remindList");
export const cancelRemind = put<{ id: number }, Done>("/reception/cancelRemind");
export const getRemindInfo = get<RemindInfoRequest, RemindResponse[]>("/reception/remindInfo");
export const resendRemind = get<ResendRemindRequest, Done>("/reception/resendRemind");
export const addRemind = post<AddRemindRequest, Done>("/reception/addRemind");
