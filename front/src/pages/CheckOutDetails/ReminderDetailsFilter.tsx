import { Form } from "@douyinfe/semi-ui";
import type { RemindInfoRequest } from "@/api/types";
import { ListFilterForm } from "@/components/ListPage";
import { RESPONSE_STATES } from "./answers";

export type ReminderDetailsFilterValues = Partial<Omit<RemindInfoRequest, "id">>;

export interface ReminderDetailsFilterProps {
  handSubmit: (filter: ReminderDetailsFilterValues) => unknown;
  handReset: () => unknown;
}

/** The answers' filters: room number and answer type, on the page's own white box. */
export function ReminderDetailsFilter({ handSubmit, handReset }: ReminderDetailsFilterProps) {
  return (
    <ListFilterForm<ReminderDetailsFilterValues> handSubmit={handSubmit} handReset={handReset} marginTop={20} background="none">
      <Form.Input field="room_code" label="房间号" placeholder="请输入房间号" style={{ width: 130 }} />
      <Form.Select
        field="response_status"
        label="反馈类型"
        placeholder="请选择反馈类型"
        showClear
        optionList={RESPONSE_STATES}
        style={{ width: 150 }}
      />
    </ListFilterForm>
  );
}
