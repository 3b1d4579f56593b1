// How the check-in and unit tables read their cells.

/** The unit types, in the order of every type select. */
export const VIP_TYPES = [
  { value: "wz", label: "外资企业" },
  { value: "gy", label: "国营企业" },
  { value: "my", label: "民营企业" },
  { value: "js", label: "军属企业" },
  { value: "hz", label: "合资企业" },
  { value: "sy", label: "事业单位" },
  { value: "qt", label: "其他" },
] as const;

/** The type's label; empty for a code outside the seven. */
export function vipTypeLabel(code: unknown): string {
  return VIP_TYPES.find((t) => t.value === code)?.label ?? "";
}

/** "图文" for a picture unit (`video_status` 1), "视频" for any other value. */
export function mediaKindText(videoStatus: unknown): string {
  return videoStatus === 1 || videoStatus === "1" ? "图文" : "视频";
}

/** The first 11 characters of the start, "至 ", the first 11 characters of the end: a time of day
 *  is cut after the date's blank, a bare date stays whole. */
export function periodText(start: unknown, end: unknown): string {
  const head = (value: unknown) => (typeof value === "string" ? value : value == null ? "" : String(value)).slice(0, 11);
  return `${head(start)}至 ${head(end)}`;
}
