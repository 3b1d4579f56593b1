// Guest-needs records: the read-only history of the store's room events of every type and state.
import { Form, TabPane, Tabs } from "@douyinfe/semi-ui";
import { getEventList, type EventRecordsRequest } from "@/api/endpoints";
import { ListFilterForm, PagedTable, usePagedList, type ListFilter } from "@/components/ListPage";
import { EVENT_TYPES } from "@/utils/eventTypes";
import { recordColumns } from "./columns";
import "./index.css";

const HANDLE_STATES = [
  { value: 0, label: "待处理" },
  { value: 1, label: "已处理" },
  { value: 2, label: "已拒绝" },
];

export default function CustomerService() {
  const list = usePagedList({ paging: "limit", endpoint: getEventList });
  return (
    <div data-page="CustomerService" className="customer_main">
      <Tabs type="button">
        <TabPane tab="客需记录" itemKey="1">
          <ListFilterForm<ListFilter<EventRecordsRequest>> handSubmit={list.query} handReset={list.reset} timeAs="unix">
            <Form.Input field="room_code" label="房间号" placeholder="请输入房间号" style={{ width: 130 }} />
            <Form.Select
              field="event_type"
              label="客需类型"
              placeholder="请选择客需类型"
              showClear
              optionList={EVENT_TYPES}
              style={{ width: 150 }}
            />
            <Form.Select
              field="is_handle"
              label="状态"
              placeholder="请选择状态"
              showClear
              optionList={HANDLE_STATES}
              style={{ width: 150 }}
            />
            <Form.DatePicker field="time" label="发起时间" type="dateTimeRange" style={{ width: 350 }} />
          </ListFilterForm>
          <PagedTable
            list={list}
            columns={recordColumns}
            rowKey="id"
            className="record_main"
            scrollerClassName="table_r"
            height="calc(100vh - 355px)"
          />
        </TabPane>
      </Tabs>
    </div>
  );
}
