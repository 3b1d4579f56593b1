// How the rooms' answers to a reminder read.
import type { RemindResponse } from "@/api/types";
import { parseTime } from "@/utils/dateFormat";

export const RESPONSE_STATES = [
  { value: 0, label: "未响应" },
  { value: 1, label: "退房" },
  { value: 2, label: "续住" },
  { value: 3, label: "延时退房" },
];

/** The label of `response_status`; empty for another code. */
export function responseLabel(status: unknown): string {
  return RESPONSE_STATES.find((s) => s.value === status)?.label ?? "";
}

/** What the row offers: a resend while the room has not answered, the payment of a late
 *  check-out, nothing otherwise. */
export function responseAction(status: unknown): "resend" | "payment" | "none" {
  if (status === 0) return "resend";
  if (status === 3) return "payment";
  return "none";
}

/** The time after "发送时间：": the answer time of the last row of an answer, unchanged by an
 *  answer without rows. */
export function headerTimeOf(rows: readonly RemindResponse[], previous: string): string {
  if (rows.length === 0) return previous;
  return parseTime(rows[rows.length - 1].response_at);
}
