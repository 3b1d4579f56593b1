// Names of the room-event types, in type order, as every page shows them.
import type { EventType, RoomEvent } from "@/api/types";

export const EVENT_TYPES: { value: EventType; label: string }[] = [
  { value: 0, label: "退房" },
  { value: 1, label: "客房续住" },
  { value: 2, label: "延时退房" },
  { value: 3, label: "客需服务" },
  { value: 4, label: "叫醒超时" },
  { value: 5, label: "呼叫打扫" },
];

/** The type's name; empty for a value outside 0 to 5. */
export function eventTypeName(type: unknown): string {
  return EVENT_TYPES.find((t) => t.value === type)?.label ?? "";
}

/** The type's name, and for guest needs (3) a space, the goods and "x" and their number. */
export function eventTypeText(event: Pick<RoomEvent, "event_type" | "goods_name" | "goods_num">): string {
  const name = eventTypeName(event.event_type);
  if (event.event_type !== 3) return name;
  return `${name} ${event.goods_name ?? ""}x${event.goods_num ?? ""}`;
}
