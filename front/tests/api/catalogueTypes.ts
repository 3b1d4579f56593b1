// Compile-time checks of the typed catalogue: `tsc --noEmit` (the build) fails when one of the
// marked lines stops being an error. Nothing here runs.
import {
  getCheckinList,
  getEventList,
  getRemindList,
  handleComplain,
  handleEvent,
  queryVipCustomer,
  setCheckin,
} from "@/api/endpoints";
import type { ApiEnvelope, PageData, PageRows, RoomEvent, VipCustomer } from "@/api/types";

export function misspeltFieldsDoNotCompile(): void {
  // @ts-expect-error a misspelt paging field
  void queryVipCustomer({ page: 1, page_szie: 10, store_id: 1 });
  // @ts-expect-error limit where the list pages by page_size
  void getCheckinList({ page: 1, limit: 10, store_id: 1 });
  // @ts-expect-error store_id forgotten
  void getRemindList({ page: 1, limit: 10 });
  // @ts-expect-error a time range of texts where Unix seconds are asked
  void getRemindList({ page: 1, limit: 10, store_id: 1, time: ["2024-03-01 00:00", "2024-03-02 00:00"] });
  // @ts-expect-error a refusal needs its reason
  void handleEvent({ id: 1, result: 0 });
  // @ts-expect-error reply is 0 or 1
  void handleComplain({ id: 1, reason: "x", result: 1, store_id: 1, reply: 2 });
  // @ts-expect-error a cancel carries the empty unit id
  void setCheckin({ vip_customer_id: 3, room_id: 57 });
}

export function rightFieldsCompileWithTheirAnswers(): void {
  const pending: Promise<ApiEnvelope<RoomEvent[]>> = getEventList({ is_handle: 0, store_id: undefined });
  const records: Promise<ApiEnvelope<PageData<RoomEvent>>> = getEventList({
    page: 1,
    limit: 20,
    store_id: 1,
    event_type: 3,
    time: [1709251200, 1709337600],
  });
  const units: Promise<ApiEnvelope<PageRows<VipCustomer>>> = queryVipCustomer({
    page: 3,
    page_size: 20,
    limit: 20,
    store_id: "12",
  });
  void setCheckin({ vip_customer_id: "", room_id: 57 });
  void [pending, records, units];
}
