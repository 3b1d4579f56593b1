import { Form } from "@douyinfe/semi-ui";
import type { RemindListRequest } from "@/api/types";
import { ListFilterForm, type ListFilter } from "@/components/ListPage";
import { REMIND_STATES } from "./status";

export type ReminderFilterValues = ListFilter<RemindListRequest>;

export interface ReminderFilterProps {
  handSubmit: (filter: ReminderFilterValues) => unknown;
  handReset: () => unknown;
}

/** Only digits are typed, and they are kept as text: "0301" keeps its leading zero. */
export const digitsOnly = (value: unknown): string => String(value ?? "").replace(/\D/g, "");

/** The reminder list's filters: room number, state and the send-time range (Unix seconds). */
export function ReminderFilter({ handSubmit, handReset }: ReminderFilterProps) {
  return (
    <ListFilterForm<ReminderFilterValues> handSubmit={handSubmit} handReset={handReset} timeAs="unix" marginTop={20}>
      <Form.Input
        field="room_code"
        label="房间号"
        placeholder="请输入房间号"
        inputMode="numeric"
        convert={digitsOnly}
        style={{ width: 130 }}
      />
      <Form.Select
        field="status"
        label="状态"
        placeholder="请选择状态"
        showClear
        optionList={REMIND_STATES}
        style={{ width: 150 }}
      />
      <Form.DatePicker field="time" label="发起时间" type="dateTimeRange" format="yyyy-MM-dd HH:mm" style={{ width: 350 }} />
    </ListFilterForm>
  );
}
