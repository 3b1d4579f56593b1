import { Form } from "@douyinfe/semi-ui";
import type { CheckinListRequest } from "@/api/types";
import { ListFilterForm, type ListFilter } from "@/components/ListPage";

export interface CheckInFilterProps {
  handSubmit: (filter: ListFilter<CheckinListRequest>) => unknown;
  handReset: () => unknown;
}

/** "房间号" (sent as typed, as `room_id`), "单位名称" and the range "入住时间" (two
 *  "yyyy-MM-dd hh:mm" texts). */
export default function CheckInFilter({ handSubmit, handReset }: CheckInFilterProps) {
  return (
    <ListFilterForm<ListFilter<CheckinListRequest>> handSubmit={handSubmit} handReset={handReset} timeAs="text" marginTop={10}>
      <Form.Input field="room_id" label="房间号" placeholder="请输入房间号" style={{ width: 130 }} />
      <Form.Input field="vip_customer_name" label="单位名称" placeholder="请输入单位名称" style={{ width: 130 }} />
      <Form.DatePicker field="time" label="入住时间" type="dateTimeRange" style={{ width: 350 }} />
    </ListFilterForm>
  );
}
