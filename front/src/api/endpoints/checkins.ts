// Contracted units and their check-ins.
import type { Done, PageRows, PageSizePaging, StoreScoped, TextRange } from "../types";
import type { RoomRef } from "./rooms";
import { get, post } from "./define";

export type VipType = "wz" | "gy" | "my" | "js" | "hz" | "sy" | "qt";

export interface VipCustomer {
  vip_customer_id: number | string;
  vip_customer_name: string;
  start_time: string;
  end_time: string;
  /** 1 pictures with a spoken text, 0 a video. */
  video_status: number;
  /** A VipType as the service sends it; other codes are possible. */
  vip_type: string;
}

export interface VipCustomerInfo {
  vip_customer_name: string;
  vip_type: string;
  start_time: string;
  end_time: string;
  video_status: number;
  /** Up to 150 characters that the room's robot speaks with the pictures. */
  voice: string;
  pics: string;
  video_url: string;
}

export interface VipOption {
  vip_customer_id: number | string;
  vip_customer_name: string;
}

export interface CheckinRecord {
  vip_customer_name: string;
  start_time: string;
  end_time: string;
  room_code: string;
  create_time: string;
  room_id: number | string;
}

export interface QueryVipCustomerRequest extends PageSizePaging {
  vip_customer_name?: string;
  vip_type?: VipType;
}

/** Dates as "{y}-{m}-{d}"; `pics` and `voice` with pictures (1), `video_url` with a video (0). */
export interface AddVipCustomerRequest extends StoreScoped {
  vip_customer_name: string;
  vip_type: VipType;
  start_time: string;
  end_time: string;
  video_status: 0 | 1;
  pics?: string;
  voice?: string;
  video_url?: string;
}

export interface UpdateVipCustomerRequest extends AddVipCustomerRequest {
  vip_customer_id: number | string;
}

export interface VipCustomerRef extends StoreScoped {
  vip_customer_id: number | string;
}

export interface CheckinListRequest extends PageSizePaging {
  /** The room number as typed. */
  room_id?: string;
  vip_customer_name?: string;
  time?: TextRange;
}

/** A check-in of rooms until `end_time` ("yyyy-MM-dd hh:mm"), or the cancel of one room's. */
export type SetCheckinRequest =
  | (StoreScoped & { end_time: string; vip_customer_id: number | string; room_id: RoomRef[] })
  | { vip_customer_id: ""; room_id: number | string };

export const queryVipCustomer = get<QueryVipCustomerRequest, PageRows<VipCustomer>>("/store_vip_customer/query");
export const addVipCustomer = post<AddVipCustomerRequest, Done>("/store_vip_customer/add");
export const updateVipCustomer = post<UpdateVipCustomerRequest, Done>("/store_vip_customer/update");
export const getVipCustomerInfo = get<VipCustomerRef, VipCustomerInfo>("/store_vip_customer/info");
export const delVipCustomer = post<VipCustomerRef, Done>("/store_vip_customer/del");

export const getCheckinList = get<CheckinListRequest, PageRows<CheckinRecord>>(
  "/app/store_vip_customer/get_checkin_list",
);
export const setCheckin = post<SetCheckinRequest, Done>("/app/store_vip_customer/set_checkin");
export const getVipList = get<StoreScoped, VipOption[]>("/app/store_vip_customer/get_vip_list");
