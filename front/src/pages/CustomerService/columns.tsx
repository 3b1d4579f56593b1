// The records table: eight columns and how each cell reads.
import { StatusCell, STATUS_COLORS, type ListColumn } from "@/components/ListPage";
import type { RoomEvent } from "@/api/types";
import { formatDate } from "@/utils/dateFormat";
import { eventTypeText } from "@/utils/eventTypes";

/** `is_handle`: 0 pending (yellow), 1 handled (pale grey), anything else the red dot, with
 *  "已拒绝" for 2 and no text otherwise. */
export function handleStatus(isHandle: unknown): { color: (typeof STATUS_COLORS)[keyof typeof STATUS_COLORS]; text: string } {
  if (isHandle === 0) return { color: STATUS_COLORS.waiting, text: "待处理" };
  if (isHandle === 1) return { color: STATUS_COLORS.done, text: "已处理" };
  return { color: STATUS_COLORS.refused, text: isHandle === 2 ? "已拒绝" : "" };
}

/** "处理时间": the time once handled, seven dashes before. */
export function handledTimeText(handledTime: unknown): string {
  return typeof handledTime === "number" && handledTime > 0 ? formatDate(handledTime) : "-------";
}

export const recordColumns: ListColumn<RoomEvent>[] = [
  { title: "房间号", dataIndex: "room_code" },
  { title: "客需类型", dataIndex: "event_type", render: (_v, row) => eventTypeText(row) },
  { title: "发起时间", dataIndex: "created_at", render: (v) => formatDate(v as number) },
  {
    title: "状态",
    dataIndex: "is_handle",
    render: (v) => {
      const status = handleStatus(v);
      return <StatusCell color={status.color} text={status.text} />;
    },
  },
  { title: "操作人", dataIndex: "handled_name" },
  { title: "处理时间", dataIndex: "handled_time", render: (v) => handledTimeText(v) },
  { title: "备注", dataIndex: "note" },
  { title: "操作", dataIndex: "operation", render: () => "------" },
];
