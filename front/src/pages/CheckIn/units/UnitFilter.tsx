import { Form } from "@douyinfe/semi-ui";
import type { QueryVipCustomerRequest } from "@/api/types";
import { ListFilterForm, type ListFilter } from "@/components/ListPage";
import { VIP_TYPES } from "../display";

export interface UnitFilterProps {
  handSubmit: (filter: ListFilter<QueryVipCustomerRequest>) => unknown;
  handReset: () => unknown;
}

/** "单位名称" and "单位类型" before "查询" and "重置". */
export default function UnitFilter({ handSubmit, handReset }: UnitFilterProps) {
  return (
    <ListFilterForm<ListFilter<QueryVipCustomerRequest>> handSubmit={handSubmit} handReset={handReset} marginTop={10}>
      <Form.Input field="vip_customer_name" label="单位名称" placeholder="请输入单位名称" style={{ width: 130 }} />
      <Form.Select
        field="vip_type"
        label="单位类型"
        placeholder="请选择单位类型"
        showClear
        optionList={[...VIP_TYPES]}
        style={{ width: 150 }}
      />
    </ListFilterForm>
  );
}
