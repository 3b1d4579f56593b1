// How an announcement's state reads, and what saving one sends.
import type { AddNoticeRequest, Notice, RoomRef, StoreId, UpdateNoticeRequest } from "@/api/types";
import { STATUS_COLORS, type StatusColor } from "@/components/ListPage";

/** The label: taken down, else waiting or released. The dot is yellow while not released (a
 *  taken-down row too), green while in force, pale grey otherwise. */
export function noticeStatus(row: Pick<Notice, "is_release" | "is_enable">): { color: StatusColor; text: string } {
  const text = row.is_enable === 0 ? "已下架" : row.is_release === 0 ? "待发布" : row.is_release === 1 ? "发布中" : "";
  const color = row.is_release === 0 ? STATUS_COLORS.waiting : row.is_enable === 1 ? STATUS_COLORS.active : STATUS_COLORS.done;
  return { color, text };
}

/** Rows in force offer edit and release or take-down; others nothing. */
export function noticeActions(row: Pick<Notice, "is_release" | "is_enable">): "release" | "takeDown" | null {
  if (row.is_enable !== 1) return null;
  return row.is_release === 1 ? "takeDown" : "release";
}

/** `isRoom`: 1 some rooms, 0 all rooms. */
export const SOME_ROOMS = 1;

export interface NoticeFormValues {
  title: string;
  content: string;
  isRoom: number;
}

export interface NoticeSaveInput {
  values: NoticeFormValues;
  /** The chosen rooms, collected afresh from the floor list. */
  rooms: RoomRef[];
  userId: string | undefined;
  storeId: StoreId | undefined;
  /** The announcement's id when editing. */
  id?: number;
}

/** The save body, members in their order; all rooms send "all"; an edit adds `id` last. A new or
 *  edited announcement always waits to be released. */
export function noticeSaveBody(input: NoticeSaveInput & { id: number }): UpdateNoticeRequest;
export function noticeSaveBody(input: NoticeSaveInput): AddNoticeRequest;
export function noticeSaveBody({ values, rooms, userId, storeId, id }: NoticeSaveInput): AddNoticeRequest | UpdateNoticeRequest {
  const body: AddNoticeRequest = {
    user_id: userId,
    store_id: storeId,
    title: values.title,
    content: values.content,
    is_release: 0,
    room_info: values.isRoom === SOME_ROOMS ? rooms : "all",
  };
  return id === undefined ? body : { ...body, id };
}
