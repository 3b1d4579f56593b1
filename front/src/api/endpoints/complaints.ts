// Guest-room complaints.
import type { Done, LimitPaging, PageData, StoreScoped } from "../types";
import { get, post } from "./define";

/** 0 pending, 1 accepted, 2 handled, 3 refused. */
export type ComplaintState = 0 | 1 | 2 | 3;

export interface Complaint {
  id: number;
  room_code: string;
  complain_no: string;
  /** Unix seconds. */
  create_time: number;
  /** A ComplaintState as the service sends it. */
  is_handle: number;
  complain_info: string;
  /** Address of the guest's recording. */
  complain_voice: string;
}

export interface ComplaintInfo {
  complain_no: string;
  room_code: string;
  create_time: number | string;
  is_handle: number;
  handle_time: number | string;
  /** The handling remark (spelled so by the service). */
  complain_replay: string;
}

export interface ComplainListRequest extends LimitPaging {
  room_code?: string;
  is_handle?: ComplaintState;
}

export interface HandleComplainRequest extends StoreScoped {
  id: number;
  reason: string;
  result: 1;
  /** 0 when the reason is the default reply text, otherwise 1. */
  reply: 0 | 1;
}

export interface ComplainInfoRequest extends StoreScoped {
  id: number;
}

export const getComplainList = get<ComplainListRequest, PageData<Complaint>>("/reception/complain/get_list");
export const handleComplain = post<HandleComplainRequest, Done>("/reception/complain/handle");
export const getComplainInfo = post<ComplainInfoRequest, ComplaintInfo>("/reception/complain/info");
