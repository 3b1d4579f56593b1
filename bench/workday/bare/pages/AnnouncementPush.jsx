// Announcements: "新增公告", a filter, the table with edit and delete, and the editor dialog (closed).
import { useState } from 'react';
import { Button, Form, Modal, Popconfirm, Toast } from '@douyinfe/semi-ui';
import { FilterForm, PagedTable, timeField } from '../list.jsx';

export default function AnnouncementPush() {
  const [editing, setEditing] = useState(false);
  return (
    <div>
      <Button theme="solid" type="primary" style={{ marginTop: 10 }} onClick={() => setEditing(true)}>新增公告</Button>
      <FilterForm>
        <Form.Input field="title" label="公告标题" placeholder="请输入公告标题" style={{ width: 130 }} />
        {timeField('发布时间')}
      </FilterForm>
      <PagedTable
        columns={[{ title: '公告标题', dataIndex: 'title' }, { title: '公告内容', dataIndex: 'text' },
          { title: '发布时间', dataIndex: 'create_time' },
          { title: '操作', dataIndex: 'operation', render: () => (
            <><Button theme="borderless" type="secondary" onClick={() => setEditing(true)}>编辑</Button>
              <Popconfirm title="确定删除该公告？" onConfirm={() => Toast.success('已删除')}>
                <Button theme="borderless" type="danger">删除</Button>
              </Popconfirm></>) }]}
        fields={(i) => ({ title: `公告${i}`, text: '早餐时间调整为7:00-10:00。' })}>
        <Modal title="新增公告" visible={editing} onCancel={() => setEditing(false)} onOk={() => setEditing(false)}>
          <Form><Form.Input field="title" label="公告标题" /><Form.TextArea field="text" label="公告内容" />
            {timeField('发布时间')}</Form>
        </Modal>
      </PagedTable>
    </div>
  );
}
