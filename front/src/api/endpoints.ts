// One function per endpoint of the hotel service. GET endpoints send their fields as query
// parameters, POST and PUT endpoints as the JSON body. Callers supply every field themselves
// (store_id, paging); nothing is checked or completed here.
import { httpClient } from "./httpClient";
import type {
  CheckinRecord,
  ComplaintInfo,
  FloorRooms,
  Fields,
  LoginData,
  Notice,
  NoticeDetail,
  OssCredentials,
  PageData,
  PageRows,
  Remind,
  RemindResponse,
  VersionInfo,
  VipCustomer,
  VipCustomerInfo,
  VipOption,
} from "./types";

const get = <T = unknown>(path: string) => (fields: Fields = {}) => httpClient.get<T>(path, { params: fields });
const post = <T = unknown>(path: string) => (fields: Fields = {}) => httpClient.post<T>(path, fields);
const put = <T = unknown>(path: string) => (fields: Fields = {}) => httpClient.put<T>(path, fields);

// Sign-in
export const userLogin = post<LoginData>("/reception/login");
export const sendSms = post("/reception/send_sms");

// Rooms and uploads
export const getStoreRoomList = get<FloorRooms[]>("/app/store_room_list");
export const getOssSignature = post<OssCredentials>("/ali_oss_signature");

// Check-out reminders
export const getRemindList = get<PageData<Remind>>("/reception/remindList");
export const cancelRemind = put("/reception/cancelRemind");
export const getRemindInfo = get<RemindResponse[]>("/reception/remindInfo");
export const getPaidInfo = get("/reception/paidInfo");
export const resendRemind = get("/reception/resendRemind");
export const addRemind = post("/reception/addRemind");

// Room events
export const getEventList = get("/reception/eventList");
export const handleEvent = post("/reception/handleEvent");

// Versions
const latestVersion = get<VersionInfo>("/reception/latestVersion");
export function getLatestVersion(arch: string, os: string) {
  return latestVersion({ arch, os });
}

// Announcements
export const getNoticeList = get<PageData<Notice>>("/app/noticeList");
export const addNotice = post("/app/addNotice");
export const updateNotice = put("/app/updateNotice");
export const getNoticeDetail = get<NoticeDetail>("/app/noticeDetail");
export const releaseNotice = put("/app/releaseNotice");
export const offNotice = put("/app/offNotice");

// Units (contracted companies)
export const queryVipCustomer = get<PageRows<VipCustomer>>("/store_vip_customer/query");
export const addVipCustomer = post("/store_vip_customer/add");
export const updateVipCustomer = post("/store_vip_customer/update");
export const getVipCustomerInfo = get<VipCustomerInfo>("/store_vip_customer/info");
export const delVipCustomer = post("/store_vip_customer/del");

// Check-ins
export const getCheckinList = get<PageRows<CheckinRecord>>("/app/store_vip_customer/get_checkin_list");
export const setCheckin = post("/app/store_vip_customer/set_checkin");
export const getVipList = get<VipOption[]>("/app/store_vip_customer/get_vip_list");

// Guest complaints
export const getComplainList = get("/reception/complain/get_list");
export const handleComplain = post("/reception/complain/handle");
export const getComplainInfo = post<ComplaintInfo>("/reception/complain/info");
