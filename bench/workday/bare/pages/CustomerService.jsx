// Guest-needs records: one tab with a filter (room, two selects, a time range) and the table.
import { Form, TabPane, Tabs } from '@douyinfe/semi-ui';
import { FilterForm, PagedTable, StatusCell, roomField, timeField } from '../list.jsx';

const TYPES = ['退房', '客房续住', '延时退房', '客需服务', '叫醒超时', '呼叫打扫'].map((label, value) => ({ value, label }));
const STATES = [{ value: 0, label: '待处理' }, { value: 1, label: '已处理' }, { value: 2, label: '已拒绝' }];

export default function CustomerService() {
  return (
    <Tabs type="button">
      <TabPane tab="客需记录" itemKey="1">
        <FilterForm>
          {roomField}
          <Form.Select field="event_type" label="客需类型" placeholder="请选择客需类型" showClear optionList={TYPES} style={{ width: 150 }} />
          <Form.Select field="is_handle" label="状态" placeholder="请选择状态" showClear optionList={STATES} style={{ width: 150 }} />
          {timeField('发起时间')}
        </FilterForm>
        <PagedTable
          columns={[{ title: '房间号', dataIndex: 'room_code' }, { title: '客需类型', dataIndex: 'type' },
            { title: '状态', dataIndex: 'state', render: (v) => <StatusCell color="#6dd400" text={v} /> },
            { title: '发起时间', dataIndex: 'create_time' }]}
          fields={(i) => ({ type: TYPES[i % 6].label, state: STATES[i % 3].label })} />
      </TabPane>
    </Tabs>
  );
}
