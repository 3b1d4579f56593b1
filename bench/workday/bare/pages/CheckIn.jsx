// Check-ins and units: two tabs, each a filter, a table with a page of rows and the pager, and
// the add dialog (closed).
import { useState } from 'react';
import { Button, Form, Modal, Popconfirm, Radio, TabPane, Tabs, Toast } from '@douyinfe/semi-ui';
import { FilterForm, PagedTable, timeField } from '../list.jsx';

const cancelButton = (
  <Popconfirm title="确定是否要取消该入住信息？" content="此修改将不可逆" onConfirm={() => Toast.success('已取消')}>
    <Button theme="borderless" type="secondary">取消</Button>
  </Popconfirm>
);

function CheckIns() {
  const [adding, setAdding] = useState(false);
  return (
    <>
      <FilterForm>
        <Form.Input field="room_id" label="房间号" placeholder="请输入房间号" style={{ width: 130 }} />
        <Form.Input field="vip_customer_name" label="单位名称" placeholder="请输入单位名称" style={{ width: 130 }} />
        {timeField('入住时间')}
      </FilterForm>
      <PagedTable
        columns={[
          { title: '单位名称', dataIndex: 'unit' }, { title: '入住时间', dataIndex: 'period' },
          { title: '房间号', dataIndex: 'room_code' }, { title: '创建时间', dataIndex: 'create_time' },
          { title: '操作', dataIndex: 'operation', fixed: 'right', render: () => cancelButton },
        ]}
        fields={(i) => ({ unit: `单位${i % 7}`, period: '2026-12-01 至 2026-12-31' })}
        header={<Button theme="solid" type="secondary" style={{ margin: 10 }} onClick={() => setAdding(true)}>新增入住</Button>}>
        <Modal title="新增入住" visible={adding} onCancel={() => setAdding(false)} onOk={() => setAdding(false)}>
          <Form><Form.Select field="unit" label="单位名称" optionList={[{ value: 1, label: '单位1' }]} />
            <Radio.Group><Radio value={1}>按楼层</Radio><Radio value={2}>按房间</Radio></Radio.Group></Form>
        </Modal>
      </PagedTable>
    </>
  );
}

function Units() {
  return (
    <>
      <FilterForm><Form.Input field="name" label="单位名称" placeholder="请输入单位名称" style={{ width: 130 }} /></FilterForm>
      <PagedTable
        columns={[{ title: '单位名称', dataIndex: 'unit' }, { title: '联系人', dataIndex: 'contact' },
          { title: '创建时间', dataIndex: 'create_time' }, { title: '操作', dataIndex: 'operation', render: () => cancelButton }]}
        fields={(i) => ({ unit: `单位${i}`, contact: `联系人${i}` })} />
    </>
  );
}

export default function CheckIn() {
  return (
    <Tabs type="button">
      <TabPane tab="入住办理" itemKey="1"><CheckIns /></TabPane>
      <TabPane tab="单位管理" itemKey="2"><Units /></TabPane>
    </Tabs>
  );
}
