// Shapes of what the hotel service answers and of the login data kept in local storage.
// Only the members the pages read are named; the service may send more.

/** The JSON object every service answer carries as its body. */
export interface ApiEnvelope<T = unknown> {
  /** 200 on success; 40001 and 40002 mean the login has expired. */
  code: number;
  message: string;
  data: T;
}

export interface UserInfo {
  store_id: number | string;
  store_name: string;
  uuid: string;
}

export interface StoreRef {
  store_id: number | string;
}

/** Stored whole, as JSON, under the local-storage key "userInfo". */
export interface LoginData {
  /** The login token in protected form (never the plain token). */
  token: string;
  uuid: string;
  user_info: UserInfo;
  store: StoreRef;
}

/** A list paged by `page` and `limit`. */
export interface PageData<T> {
  data: T[];
  total: number;
}

/** A list paged by `page` and `page_size`. */
export interface PageRows<T> {
  rows: T[];
  total: number;
}

export interface VersionInfo {
  version: string;
  des: string;
  url: string;
}

export interface OssCredentials {
  AccessKeyId: string;
  AccessKeySecret: string;
  SecurityToken: string;
}

export interface RoomRef {
  id: number | string;
  mac: string;
  room_code: string;
}

export interface FloorRooms {
  floor: string | number;
  list: RoomRef[];
}

export interface Remind {
  id: number;
  room_codes: string;
  /** Unix seconds as received; pages may replace it by its display text. */
  send_time: number | string;
  out_num: number;
  continue_num: number;
  delay_num: number;
  user_name: string;
  /** 0 waiting to be sent, 1 sent, 2 cancelled. */
  status: number;
}

export interface RemindResponse {
  id: number;
  room_code: string;
  response_at: number;
  /** 0 no answer, 1 check-out, 2 stay extension, 3 late check-out. */
  response_status: number;
}

export interface Notice {
  id: number;
  title: string;
  content: string;
  is_release: number;
  is_enable: number;
}

export interface NoticeDetail {
  title: string;
  content: string;
  room_detail: string;
  room_info: { room_id: number | string }[];
}

export type VipType = "wz" | "gy" | "my" | "js" | "hz" | "sy" | "qt";

export interface VipCustomer {
  vip_customer_id: number | string;
  vip_customer_name: string;
  start_time: string;
  end_time: string;
  /** 1 pictures with a spoken text, 0 a video. */
  video_status: number;
  vip_type: VipType | string;
}

export interface VipCustomerInfo {
  vip_customer_name: string;
  vip_type: VipType | string;
  start_time: string;
  end_time: string;
  video_status: number;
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

export interface ComplaintInfo {
  complain_no: string;
  room_code: string;
  create_time: number | string;
  is_handle: number;
  handle_time: number | string;
  complain_replay: string;
}

/** Request fields of an endpoint: query parameters for GET, the JSON body otherwise. */
export type Fields = Record<string, unknown>;
