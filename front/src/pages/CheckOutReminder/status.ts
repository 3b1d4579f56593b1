// How a reminder's state and rooms read in the list.
import { STATUS_COLORS, type StatusColor } from "@/components/ListPage";

/** 0 waiting to be sent, 1 sent, 2 cancelled; another code shows a pale dot without a label. */
export function remindStatus(status: unknown): { color: StatusColor; text: string } {
  if (status === 0) return { color: STATUS_COLORS.waiting, text: "待发布" };
  if (status === 1) return { color: STATUS_COLORS.active, text: "已发布" };
  if (status === 2) return { color: STATUS_COLORS.done, text: "已取消" };
  return { color: STATUS_COLORS.done, text: "" };
}

/** The options of the status filter. */
export const REMIND_STATES = [
  { value: 0, label: "待发布" },
  { value: 1, label: "已发布" },
  { value: 2, label: "已取消" },
];

/** The codes of a comma-joined room text, in its order. */
export function roomCodes(roomCodesText: string): string[] {
  return roomCodesText.split(",");
}

/** The room cell: the first 14 characters of the text (a cut may end inside a code) and, beyond
 *  3 codes, the link "查看全部N个房间号". */
export function roomCell(roomCodesText: unknown): { shown: string; link: string | null } {
  const text = typeof roomCodesText === "string" ? roomCodesText : "";
  const count = roomCodes(text).length;
  return { shown: text.slice(0, 14), link: count > 3 ? `查看全部${count}个房间号` : null };
}
