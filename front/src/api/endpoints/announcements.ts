// Announcements to guest rooms.
import type { Done, LimitPaging, PageData, StoreScoped } from "../types";
import type { RoomRef } from "./rooms";
import { get, put, post } from "./define";

export interface Notice {
  id: number;
  title: string;
  content: string;
  /** 0 not released, 1 released. */
  is_release: number;
  /** 0 taken down, 1 in force. */
  is_enable: number;
}

export interface NoticeDetail {
  title: string;
  content: string;
  /** "all" when the announcement goes to every room. */
  room_detail: string;
  room_info: { room_id: number | string }[];
}

export interface NoticeListRequest extends LimitPaging {
  title?: string;
  room_code?: string;
}

/** The save body, members in this order. */
export interface AddNoticeRequest extends StoreScoped {
  /** UserInfo.uuid of the login. */
  user_id: string | undefined;
  title: string;
  content: string;
  is_release: 0;
  room_info: RoomRef[] | "all";
}

export interface UpdateNoticeRequest extends AddNoticeRequest {
  id: number;
}

export const getNoticeList = get<NoticeListRequest, PageData<Notice>>("/app/noticeList");
export const addNotice = post<AddNoticeRequest, Done>("/app/addNotice");
export const updateNotice = put<UpdateNoticeRequest, Done>("/app/updateNotice");
export const getNoticeDetail = get<{ id: number }, NoticeDetail>("/app/noticeDetail");
export const releaseNotice = put<{ id: number }, Done>("/app/releaseNotice");
export const offNotice = put<{ id: number }, Done>("/app/offNotice");
