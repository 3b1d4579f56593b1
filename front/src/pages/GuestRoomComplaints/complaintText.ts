// How a complaint reads: its state in the table and in the details dialog, the details' texts,
// the default reply and the `reply` flag sent with a handling.
import type { ComplaintInfo } from "@/api/endpoints";
import { STATUS_COLORS, type StatusColor } from "@/components/ListPage";
import { formatDate } from "@/utils/dateFormat";

/** The table's state of a complaint: a yellow dot while pending, a pale grey one after. */
const TABLE_STATES: Readonly<Record<number, string>> = {
  0: "待处理",
  1: "已受理",
  2: "已处理",
  3: "拒绝处理",
};

export function complaintStatus(isHandle: unknown): { color: StatusColor; text: string } {
  if (isHandle === 0) return { color: STATUS_COLORS.waiting, text: TABLE_STATES[0] };
  const text = typeof isHandle === "number" ? (TABLE_STATES[isHandle] ?? "") : "";
  return { color: STATUS_COLORS.done, text };
}

/** The details dialog knows two states only: accepted and refused complaints read "已处理". */
export function detailStatusText(isHandle: unknown): string {
  return isHandle === 0 ? "待处理" : "已处理";
}

/** "处理投诉" is offered only while the complaint is pending. */
export function canHandle(isHandle: unknown): boolean {
  return isHandle === 0;
}

export const DEFAULT_REPLY = "已收到您的反馈，我们将尽快解决您的投诉。";

/** 0 when the note is the default reply exactly, 1 for any other note. */
export function replyFlag(note: string): 0 | 1 {
  return note === DEFAULT_REPLY ? 0 : 1;
}

const FOUR_DASHES = "----";
const orDashes = (value: unknown) => (value === undefined || value === null || value === "" ? FOUR_DASHES : String(value));

/** The six texts of the details dialog; without details (not yet arrived, or failed) each reads
 *  its empty form. */
export function detailTexts(info: Partial<ComplaintInfo> | undefined): string[] {
  const d = info ?? {};
  return [
    `编号：${orDashes(d.complain_no)}`,
    `房间号：${orDashes(d.room_code)}`,
    `投诉时间：${formatDate(d.create_time)}`,
    `投诉状态：${detailStatusText(d.is_handle)}`,
    `处理时间：${formatDate(d.handle_time)}`,
    `备注：${orDashes(d.complain_replay)}`,
  ];
}

/** A recording's length as the bubble shows it: whole seconds rounded up, then "''". Float
 *  noise in the reported length (1.000125 s for a one-second recording) does not add a second. */
export function voiceSeconds(duration: number): string {
  const seconds = Number.isFinite(duration) && duration > 0 ? Math.ceil(Number(duration.toFixed(3))) : 0;
  return `${seconds}''`;
}
