// The unit editor's values: what an opening starts from and what a save sends.
import type { AddVipCustomerRequest, StoreId, UpdateVipCustomerRequest, VipCustomerInfo, VipType } from "@/api/types";
import type { MediaEntry } from "@/components/Upload";
import { parseTime, toUnix } from "@/utils/dateFormat";

export type EditType = "add" | "edit";
export type MediaMode = "picture" | "video";

/** The form's values as the editor's fields hold them. */
export interface UnitFormValues {
  vip_customer_name?: string;
  vip_type?: VipType;
  time?: [Date, Date];
  video_status?: 0 | 1;
  voice?: string;
  img?: MediaEntry[];
  video?: MediaEntry[];
}

const DATE_TEXT = /^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$/;

/**
 * A service date text ("2024-03-07", or with a time of day) as a local date. Date-only texts
 * are not read as UTC midnight, which would move the day in zones west of UTC. Anything else
 * gives undefined.
 */
export function localDate(text: unknown): Date | undefined {
  if (typeof text !== "string") return undefined;
  const m = DATE_TEXT.exec(text.trim());
  if (!m) return undefined;
  const [y, mo, d, h = "0", mi = "0", s = "0"] = m.slice(1);
  const date = new Date(Number(y), Number(mo) - 1, Number(d), Number(h), Number(mi), Number(s));
  return date.getMonth() === Number(mo) - 1 && date.getDate() === Number(d) ? date : undefined;
}

/** A range end as the service wants it: its local calendar day, "{y}-{m}-{d}". */
export function unitDateText(date: Date): string {
  return parseTime(toUnix(date), "{y}-{m}-{d}");
}

/** The seventh "/"-piece of a stored address: the file name. */
export function storedFileName(address: string): string {
  return address.split("/")[6] ?? "";
}

/** The one entry a picture or video field starts with when a stored unit is edited. */
export function storedEntry(address: string, picture: boolean): MediaEntry[] {
  if (!address) return [];
  return [{ uid: `stored-${address}`, name: storedFileName(address), status: "success", url: address, preview: picture }];
}

export interface Opening {
  title: "新增" | "编辑";
  mode: MediaMode;
  initValues: UnitFormValues;
  pictureAddress: string;
  videoAddress: string;
}

/** What an "add" opening starts from. */
export function addOpening(): Opening {
  return { title: "新增", mode: "picture", initValues: { video_status: 1 }, pictureAddress: "", videoAddress: "" };
}

/** What an "edit" opening starts from, rebuilt from the stored unit. */
export function editOpening(info: VipCustomerInfo): Opening {
  const start = localDate(info.start_time);
  const end = localDate(info.end_time);
  const picture = info.video_status === 1 || String(info.video_status) === "1";
  const pics = typeof info.pics === "string" ? info.pics : "";
  const video = typeof info.video_url === "string" ? info.video_url : "";
  const initValues: UnitFormValues = {
    vip_customer_name: info.vip_customer_name,
    vip_type: info.vip_type as VipType,
    time: start && end ? [start, end] : undefined,
    video_status: picture ? 1 : 0,
    voice: info.voice,
  };
  if (picture) initValues.img = storedEntry(pics, true);
  else initValues.video = storedEntry(video, false);
  return {
    title: "编辑",
    mode: picture ? "picture" : "video",
    initValues,
    pictureAddress: picture ? pics : "",
    videoAddress: picture ? "" : video,
  };
}

export interface SaveInput {
  editType: EditType;
  record?: number | string;
  storeId: StoreId | undefined;
  values: UnitFormValues;
  pictureAddress: string;
  videoAddress: string;
}

/** The body of /store_vip_customer/add or /update: a picture unit carries `pics` and `voice`, a
 *  video unit `video_url`; an address not there yet is left out. */
export function unitSaveBody({ editType, record, storeId, values, pictureAddress, videoAddress }: SaveInput):
  | AddVipCustomerRequest
  | UpdateVipCustomerRequest {
  const [start, end] = values.time ?? [];
  const picture = values.video_status === 1;
  const body: AddVipCustomerRequest = {
    store_id: storeId,
    vip_customer_name: values.vip_customer_name ?? "",
    vip_type: values.vip_type as VipType,
    start_time: start ? unitDateText(start) : "",
    end_time: end ? unitDateText(end) : "",
    video_status: picture ? 1 : 0,
  };
  if (picture) {
    if (pictureAddress) body.pics = pictureAddress;
    body.voice = values.voice ?? "";
  } else if (videoAddress) {
    body.video_url = videoAddress;
  }
  return editType === "edit" ? { ...body, vip_customer_id: record ?? "" } : body;
}
