// Check-out reminders: "发送退房提醒", a filter, the table with its buttons, and the rooms dialog (closed).
import { useState } from 'react';
import { Button, Form, Modal } from '@douyinfe/semi-ui';
import { FilterForm, PagedTable, StatusCell, roomField, timeField } from '../list.jsx';

export default function CheckOutReminder() {
  const [rooms, setRooms] = useState(false);
  return (
    <div>
      <Button theme="solid" type="primary" size="large" style={{ marginTop: 10 }}>发送退房提醒</Button>
      <FilterForm>
        {roomField}
        <Form.Select field="status" label="状态" placeholder="请选择状态" showClear style={{ width: 150 }}
          optionList={[{ value: 0, label: '待发送' }, { value: 1, label: '已发送' }]} />
        {timeField('发送时间')}
      </FilterForm>
      <PagedTable
        columns={[{ title: '发送时间', dataIndex: 'create_time' }, { title: '房间', dataIndex: 'room_code' },
          { title: '状态', dataIndex: 'state', render: (v) => <StatusCell color="#f9c840" text={v} /> },
          { title: '操作', dataIndex: 'operation', render: () => (
            <><Button theme="borderless" type="secondary" onClick={() => setRooms(true)}>全部房间</Button>
              <Button theme="borderless" type="secondary">详情</Button></>) }]}
        fields={(i) => ({ state: i % 2 ? '已发送' : '待发送' })}>
        <Modal title="全部房间" visible={rooms} onCancel={() => setRooms(false)} footer={null}>0301 0302 0303</Modal>
      </PagedTable>
    </div>
  );
}
