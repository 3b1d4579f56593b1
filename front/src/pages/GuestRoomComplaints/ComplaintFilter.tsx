// The complaints' filter: room and state, then "查询" and "重置".
import { Form } from "@douyinfe/semi-ui";
import type { ComplainListRequest } from "@/api/endpoints";
import { ListFilterForm, type ListFilter } from "@/components/ListPage";

export type ComplaintFilterValues = ListFilter<ComplainListRequest>;

const STATES = [
  { value: 0, label: "待处理" },
  { value: 2, label: "已处理" },
];

export interface ComplaintFilterProps {
  handSubmit: (filter: ComplaintFilterValues) => unknown;
  handReset: () => unknown;
}

export function ComplaintFilter({ handSubmit, handReset }: ComplaintFilterProps) {
  return (
    <ListFilterForm<ComplaintFilterValues> handSubmit={handSubmit} handReset={handReset} marginTop={10}>
      <Form.Input field="room_code" label="房间号" placeholder="请输入房间号" style={{ width: 130 }} />
      <Form.Select field="is_handle" label="状态" placeholder="请选择状态" showClear optionList={STATES} style={{ width: 150 }} />
    </ListFilterForm>
  );
}
