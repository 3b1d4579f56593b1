// Room complaints: a filter, the wide table with fixed columns, the handle and detail dialogs
// (closed). Without the day's load the rows are static and the recording column shows text (no
// media); with it (day.js) the rows are the complaint store's, loaded afresh on each opening with
// pushed ones in front, each with its recording's bubble.
import { useEffect, useState } from 'react';
import { Button, Form, Modal, TextArea } from '@douyinfe/semi-ui';
import { observer } from 'mobx-react-lite';
import { FilterForm, PagedTable, StatusCell, roomField, timeField } from '../list.jsx';
import { complaintStore } from '../day.js';
import VoiceBubble from '../VoiceBubble.jsx';

function Complaints() {
  const [dialog, setDialog] = useState({ detail: false, handle: false });
  const close = () => setDialog({ detail: false, handle: false });
  useEffect(() => complaintStore.load(), []);
  const { day } = complaintStore;
  return (
    <div>
      <FilterForm>
        {roomField}
        <Form.Select field="is_handle" label="状态" placeholder="请选择状态" showClear style={{ width: 150 }}
          optionList={[{ value: 0, label: '待处理' }, { value: 1, label: '已处理' }]} />
        {timeField('投诉时间')}
      </FilterForm>
      <PagedTable scroll={{ x: 500, y: 1300 }}
        columns={[{ title: '房间号', dataIndex: 'room_code', fixed: true }, { title: '投诉编号', dataIndex: 'no' },
          { title: '投诉时间', dataIndex: 'create_time' },
          { title: '状态', dataIndex: 'state', render: (v) => <StatusCell color="#f9c840" text={v} /> },
          { title: '投诉内容', dataIndex: 'info' }, { title: '投诉录音', dataIndex: 'voice', render: (v) => (day ? <VoiceBubble src={v} /> : v) },
          { title: '操作', dataIndex: 'operation', fixed: 'right', width: 170, render: () => (
            <><Button theme="borderless" type="secondary" onClick={() => setDialog({ detail: false, handle: true })}>处理投诉</Button>
              <Button theme="borderless" type="secondary" onClick={() => setDialog({ detail: true, handle: false })}>详情</Button></>) }]}
        dataSource={day ? complaintStore.rows : undefined}
        fields={(i) => ({ no: `TS${1000 + i}`, state: '待处理', info: `第${i + 1}次投诉：空调太吵。`, voice: '5″' })}>
        <Modal title="投诉详情" visible={dialog.detail} onCancel={close} footer={null}>空调太吵。</Modal>
        <Modal title="处理投诉" visible={dialog.handle} onCancel={close} onOk={close}><TextArea maxCount={200} /></Modal>
      </PagedTable>
    </div>
  );
}

export default observer(Complaints);
